#pragma once
// The one active change log of the process and the reader/writer lock that
// every access to it goes through. The lock needs no run-time construction,
// so it works during other libraries' static initialisation. It is not
// recursive: a thread that holds either side and asks again waits forever.
// References from Get() stay valid until the next CreateChangeLog and are to
// be used only while the holder owns the lock.
#include <mutex>
#include <shared_mutex>
#include <string>

#include "core/Sources/changelog/change_log.h"
#include "kit/shared_mutex.h"
#include "zarn_core_export.h"

// Under the writer lock, reads the change-log file at `path` and makes it the
// active change log, deleting the previous one. When reading fails the
// previous log stays active and the error reaches the caller.
ZARN_CORE_API void CreateChangeLog(const std::string& path);
// Under the writer lock, makes a change log already read the active one,
// deleting the previous one.
ZARN_CORE_API void MakeActiveChangeLog(CL::ChangeLog log);

// A holder of the process-wide lock that does not own it yet, for taking it
// together with other locks (std::lock).
ZARN_CORE_API std::shared_lock<kit::shared_mutex> GetActiveChangeLogSharedLock();

// Writer access. Locking a holder that owns the lock throws std::system_error
// resource_deadlock_would_occur; unlocking one that does not,
// operation_not_permitted. The destructor releases what the holder owns.
class ZARN_CORE_API ActiveChangeLogExclusive {
public:
    ActiveChangeLogExclusive();
    explicit ActiveChangeLogExclusive(std::defer_lock_t) noexcept;
    ~ActiveChangeLogExclusive();
    ActiveChangeLogExclusive(const ActiveChangeLogExclusive&) = delete;
    ActiveChangeLogExclusive& operator=(const ActiveChangeLogExclusive&) = delete;

    void lock();
    bool try_lock();
    void unlock();
    bool owns_lock() const noexcept { return owns_; }

    // The active change log; std::runtime_error when none has been created.
    // Does not check that the holder owns the lock.
    CL::ChangeLog& Get() const;
    operator CL::ChangeLog&() const { return Get(); }

private:
    kit::shared_mutex* mutex_;
    bool owns_ = false;
};

// Reader access, with the same checks as the writer side.
class ZARN_CORE_API ActiveChangeLogShared {
public:
    ActiveChangeLogShared();
    explicit ActiveChangeLogShared(std::defer_lock_t) noexcept;
    ~ActiveChangeLogShared();
    ActiveChangeLogShared(const ActiveChangeLogShared&) = delete;
    ActiveChangeLogShared& operator=(const ActiveChangeLogShared&) = delete;

    void lock();
    bool try_lock();
    void unlock();
    bool owns_lock() const noexcept { return owns_; }

    // std::runtime_error "Accessing Changelog but it is null. ..." when none
    // has been created. Does not check that the holder owns the lock.
    const CL::ChangeLog& Get() const;
    operator const CL::ChangeLog&() const { return Get(); }

private:
    kit::shared_mutex* mutex_;
    bool owns_ = false;
};

namespace CL::detail {
// For tests and benchmarks of the lock itself.
ZARN_CORE_API kit::shared_mutex& ActiveChangeLogMutex();
}  // namespace CL::detail
