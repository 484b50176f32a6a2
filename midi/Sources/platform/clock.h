#pragma once
// The MIDI library's steady time in nanoseconds. Tests replace the clock to
// drive time by hand. Timed waits of the library go through ClockCondition
// (clock_condition.h), so that they follow the installed clock too.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

#include "zarn_midi_export.h"

namespace midi_platform {

class ZARN_MIDI_API Clock {
public:
    virtual ~Clock();
    virtual std::int64_t NowNs() const = 0;
    // Blocks on the condition (lock held) until it is notified, this clock
    // reaches deadlineNs, or spuriously. This form waits on the steady clock.
    virtual void WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& condition,
                           std::int64_t deadlineNs) const;
};

// std::chrono::steady_clock.
class ZARN_MIDI_API SteadyClock : public Clock {
public:
    ~SteadyClock() override;
    std::int64_t NowNs() const override;
};

// Time that moves only when told.
class ZARN_MIDI_API ManualClock : public Clock {
public:
    explicit ManualClock(std::int64_t startNs = 0);
    ~ManualClock() override;
    std::int64_t NowNs() const override;
    // Moving the clock wakes every ClockCondition, so timed waits see it.
    void Set(std::int64_t ns);
    void Advance(std::int64_t ns);

    // Sleeps until the clock is moved (or the condition is notified) unless
    // the deadline has passed.
    void WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& condition,
                   std::int64_t deadlineNs) const override;
    // For tests: true once at least count threads sleep in a timed wait that
    // began after the clock last moved, that is, threads that have seen the
    // present time and found nothing to do. False after realTimeout.
    bool WaitForSleepers(std::size_t count,
                         std::chrono::milliseconds realTimeout = std::chrono::seconds(10)) const;

private:
    void Move(std::int64_t ns, bool relative);

    std::atomic<std::int64_t> now_;
    mutable std::mutex mutex_;  // a leaf: taken inside a waiter's lock
    mutable std::condition_variable sleepersChanged_;
    std::uint64_t moves_ = 0;
    mutable std::size_t sleepers_ = 0;  // asleep since the last move
};

// Reads the installed clock (the steady clock unless replaced).
ZARN_MIDI_API std::int64_t NowNs();
// True while the installed clock is the steady clock: real time, which a
// thread may wait out by polling.
ZARN_MIDI_API bool ClockIsSteady();
// Installs a clock; null puts the steady clock back. Returns the previous one.
ZARN_MIDI_API std::shared_ptr<Clock> SetClock(std::shared_ptr<Clock> clock);
// The installed clock's WaitUntil.
ZARN_MIDI_API void WaitUntilNs(std::unique_lock<std::mutex>& lock, std::condition_variable& condition,
                               std::int64_t deadlineNs);

}  // namespace midi_platform
