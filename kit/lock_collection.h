#pragma once
// Lock handles that can be passed on as one object: whoever receives a
// kit::LockInterface can release and re-take the locks its caller holds
// without knowing how many there are.
//   kit::LockReference    - over one std::unique_lock held by the caller;
//   kit::LockCollectionImpl<kit::TwoLocks<A, B>> - over two mutexes taken
//                           together without deadlock (std::lock semantics).
#include <mutex>
#include <system_error>
#include <utility>

#include "kit_export.h"

namespace kit {

// lock and unlock are const: the handle is handed on by const reference, and
// taking or releasing its locks does not change which locks it stands for.
class KIT_API LockInterface {
public:
    LockInterface() = default;
    LockInterface(const LockInterface&) = delete;
    LockInterface& operator=(const LockInterface&) = delete;
    virtual ~LockInterface();

    virtual void lock() const = 0;
    virtual void unlock() const = 0;
    virtual bool owns_lock() const = 0;
};

// Stands for a std::unique_lock owned by the caller; the caller's lock object
// keeps track of whether it is held and releases it at the end of its scope.
template <class Mutex = std::recursive_mutex>
class LockReference final : public LockInterface {
public:
    explicit LockReference(std::unique_lock<Mutex>& held) : held_(held) {}

    void lock() const override { held_.lock(); }
    void unlock() const override { held_.unlock(); }
    bool owns_lock() const override { return held_.owns_lock(); }

private:
    std::unique_lock<Mutex>& held_;
};

// Two mutexes taken and released as one. lock() uses std::lock, so two
// threads taking the same pair in opposite orders cannot deadlock.
template <class First = std::recursive_mutex, class Second = First>
class TwoLocks {
public:
    TwoLocks(First& first, Second& second) : first_(first), second_(second) {}

    void lock() { std::lock(first_, second_); }
    bool try_lock() { return std::try_lock(first_, second_) == -1; }
    void unlock() {
        second_.unlock();
        first_.unlock();
    }

private:
    First& first_;
    Second& second_;
};

// Takes the locks on construction and releases them on destruction if it
// still holds them. unlock() and lock() release and re-take them in between;
// asking for a lock it already holds, or releasing one it does not hold,
// throws std::system_error, as std::unique_lock does.
template <class Locks>
class LockCollectionImpl final : public LockInterface {
public:
    explicit LockCollectionImpl(Locks locks) : locks_(std::move(locks)) {
        locks_.lock();
        owns_ = true;
    }
    ~LockCollectionImpl() override {
        if (owns_) locks_.unlock();
    }

    void lock() const override {
        if (owns_) throw std::system_error(std::make_error_code(std::errc::resource_deadlock_would_occur));
        locks_.lock();
        owns_ = true;
    }
    void unlock() const override {
        if (!owns_) throw std::system_error(std::make_error_code(std::errc::operation_not_permitted));
        locks_.unlock();
        owns_ = false;
    }
    bool owns_lock() const override { return owns_; }

private:
    mutable Locks locks_;
    mutable bool owns_ = false;
};

}  // namespace kit
