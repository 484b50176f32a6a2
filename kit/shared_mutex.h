#pragma once
// Reader/writer lock whose waiting writer does not hold back new readers:
// a reader is admitted whenever no writer holds the lock. Not recursive.
// Constant-initialised (pthread static initialisers), so a process-wide
// instance works during other libraries' static initialisation.
#include <pthread.h>

#include <cstddef>

namespace kit {

class shared_mutex {
public:
    constexpr shared_mutex() noexcept = default;
    shared_mutex(const shared_mutex&) = delete;
    shared_mutex& operator=(const shared_mutex&) = delete;

    void lock() {
        Guard guard(*this);
        ++waitingWriters_;
        while (readers_ != 0 || writer_) pthread_cond_wait(&changed_, &mutex_);
        --waitingWriters_;
        writer_ = true;
    }
    bool try_lock() {
        Guard guard(*this);
        if (readers_ != 0 || writer_) return false;
        writer_ = true;
        return true;
    }
    void unlock() {
        Guard guard(*this);
        writer_ = false;
        pthread_cond_broadcast(&changed_);
    }

    void lock_shared() {
        Guard guard(*this);
        while (writer_) pthread_cond_wait(&changed_, &mutex_);
        ++readers_;
    }
    bool try_lock_shared() {
        Guard guard(*this);
        if (writer_) return false;
        ++readers_;
        return true;
    }
    void unlock_shared() {
        Guard guard(*this);
        if (--readers_ == 0) pthread_cond_broadcast(&changed_);
    }

    // For tests: how many writers wait right now.
    std::size_t waiting_writers_for_testing() {
        Guard guard(*this);
        return waitingWriters_;
    }

private:
    struct Guard {
        explicit Guard(shared_mutex& m) : owner(m) { pthread_mutex_lock(&owner.mutex_); }
        ~Guard() { pthread_mutex_unlock(&owner.mutex_); }
        shared_mutex& owner;
    };

    pthread_mutex_t mutex_ = PTHREAD_MUTEX_INITIALIZER;
    pthread_cond_t changed_ = PTHREAD_COND_INITIALIZER;
    std::size_t readers_ = 0;
    std::size_t waitingWriters_ = 0;
    bool writer_ = false;
};

}  // namespace kit
