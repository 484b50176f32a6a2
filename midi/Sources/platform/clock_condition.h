#pragma once
// A mutex and condition variable for waits with a deadline on the MIDI
// library's clock. Every ClockCondition is woken when a ManualClock moves,
// so timed waits behave the same on the steady clock and on a clock that
// tests drive by hand.
#include <condition_variable>
#include <cstdint>
#include <limits>
#include <mutex>

#include "midi/Sources/platform/clock.h"
#include "zarn_midi_export.h"

namespace midi_platform {

// A deadline that never comes.
inline constexpr std::int64_t kNoDeadline = std::numeric_limits<std::int64_t>::max();

class ZARN_MIDI_API ClockCondition {
public:
    ClockCondition();
    ~ClockCondition();
    ClockCondition(const ClockCondition&) = delete;
    ClockCondition& operator=(const ClockCondition&) = delete;

    std::mutex& Mutex() { return mutex_; }
    void NotifyAll() { condition_.notify_all(); }

    // With Mutex() held through lock: blocks until notified, the clock
    // reaches deadlineNs, or spuriously. Callers check their state again.
    void WaitUntil(std::unique_lock<std::mutex>& lock, std::int64_t deadlineNs);

    // Waits until the predicate holds or the deadline passes; returns the
    // predicate.
    template <typename Predicate>
    bool WaitUntil(std::unique_lock<std::mutex>& lock, std::int64_t deadlineNs, Predicate ready);

private:
    friend void WakeClockConditions();

    std::mutex mutex_;
    std::condition_variable condition_;
};

// Wakes every ClockCondition; a ManualClock calls it when it moves.
ZARN_MIDI_API void WakeClockConditions();

template <typename Predicate>
bool ClockCondition::WaitUntil(std::unique_lock<std::mutex>& lock, std::int64_t deadlineNs, Predicate ready) {
    while (!ready()) {
        if (deadlineNs != kNoDeadline && NowNs() >= deadlineNs) return ready();
        WaitUntil(lock, deadlineNs);
    }
    return true;
}

}  // namespace midi_platform
