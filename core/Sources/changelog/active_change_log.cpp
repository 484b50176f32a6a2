#include "core/Sources/changelog/active_change_log.h"

#include <memory>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace {

// Both are constant-initialised: no code has to run before they can be used.
constinit kit::shared_mutex g_mutex;
// Deleted at exit without taking the lock.
constinit std::unique_ptr<CL::ChangeLog> g_active;

CL::ChangeLog& ActiveOrThrow() {
    if (!g_active) {
        throw std::runtime_error(
            "Accessing Changelog but it is null. Ensure static libs are not used in this case so that shared objects "
            "are only allocated once.");
    }
    return *g_active;
}

[[noreturn]] void Refuse(std::errc error) {
    throw std::system_error(std::make_error_code(error));
}

}  // namespace

void CreateChangeLog(const std::string& path) {
    ActiveChangeLogExclusive writer;
    auto fresh = std::make_unique<CL::ChangeLog>(path);
    g_active = std::move(fresh);
}

void MakeActiveChangeLog(CL::ChangeLog log) {
    auto fresh = std::make_unique<CL::ChangeLog>(std::move(log));
    ActiveChangeLogExclusive writer;
    g_active = std::move(fresh);
}

std::shared_lock<kit::shared_mutex> GetActiveChangeLogSharedLock() {
    return std::shared_lock<kit::shared_mutex>(g_mutex, std::defer_lock);
}

namespace CL::detail {
kit::shared_mutex& ActiveChangeLogMutex() {
    return g_mutex;
}
}  // namespace CL::detail

ActiveChangeLogExclusive::ActiveChangeLogExclusive() : mutex_(&g_mutex) {
    lock();
}
ActiveChangeLogExclusive::ActiveChangeLogExclusive(std::defer_lock_t) noexcept : mutex_(&g_mutex) {}
ActiveChangeLogExclusive::~ActiveChangeLogExclusive() {
    if (owns_) mutex_->unlock();
}

void ActiveChangeLogExclusive::lock() {
    if (owns_) Refuse(std::errc::resource_deadlock_would_occur);
    mutex_->lock();
    owns_ = true;
}

bool ActiveChangeLogExclusive::try_lock() {
    if (owns_) Refuse(std::errc::resource_deadlock_would_occur);
    owns_ = mutex_->try_lock();
    return owns_;
}

void ActiveChangeLogExclusive::unlock() {
    if (!owns_) Refuse(std::errc::operation_not_permitted);
    mutex_->unlock();
    owns_ = false;
}

CL::ChangeLog& ActiveChangeLogExclusive::Get() const {
    return ActiveOrThrow();
}

ActiveChangeLogShared::ActiveChangeLogShared() : mutex_(&g_mutex) {
    lock();
}
ActiveChangeLogShared::ActiveChangeLogShared(std::defer_lock_t) noexcept : mutex_(&g_mutex) {}
ActiveChangeLogShared::~ActiveChangeLogShared() {
    if (owns_) mutex_->unlock_shared();
}

void ActiveChangeLogShared::lock() {
    if (owns_) Refuse(std::errc::resource_deadlock_would_occur);
    mutex_->lock_shared();
    owns_ = true;
}

bool ActiveChangeLogShared::try_lock() {
    if (owns_) Refuse(std::errc::resource_deadlock_would_occur);
    owns_ = mutex_->try_lock_shared();
    return owns_;
}

void ActiveChangeLogShared::unlock() {
    if (!owns_) Refuse(std::errc::operation_not_permitted);
    mutex_->unlock_shared();
    owns_ = false;
}

const CL::ChangeLog& ActiveChangeLogShared::Get() const {
    return ActiveOrThrow();
}
