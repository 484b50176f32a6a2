#include "midi/Sources/platform/clock.h"

#include <chrono>

#include "midi/Sources/platform/clock_condition.h"

namespace midi_platform {

namespace {
std::atomic<std::shared_ptr<Clock>>& Installed() {
    static std::atomic<std::shared_ptr<Clock>> clock{std::make_shared<SteadyClock>()};
    return clock;
}
}  // namespace

Clock::~Clock() = default;

void Clock::WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& condition,
                      std::int64_t deadlineNs) const {
    condition.wait_until(lock, std::chrono::steady_clock::time_point(std::chrono::nanoseconds(deadlineNs)));
}

SteadyClock::~SteadyClock() = default;
std::int64_t SteadyClock::NowNs() const {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

ManualClock::ManualClock(std::int64_t startNs) : now_(startNs) {}
ManualClock::~ManualClock() = default;
std::int64_t ManualClock::NowNs() const { return now_.load(); }
void ManualClock::Set(std::int64_t ns) { Move(ns, false); }
void ManualClock::Advance(std::int64_t ns) { Move(ns, true); }

void ManualClock::Move(std::int64_t ns, bool relative) {
    {
        std::lock_guard lock(mutex_);
        now_.store(relative ? now_.load() + ns : ns);
        ++moves_;
        sleepers_ = 0;
    }
    WakeClockConditions();
}

void ManualClock::WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& condition,
                            std::int64_t deadlineNs) const {
    std::uint64_t seenMoves = 0;
    {
        std::lock_guard guard(mutex_);
        if (now_.load() >= deadlineNs) return;
        seenMoves = moves_;
        ++sleepers_;
    }
    sleepersChanged_.notify_all();
    // The waker takes the waiter's lock before notifying, and the waiter held
    // it since it read the time, so a move cannot slip in unseen.
    condition.wait(lock);
    std::lock_guard guard(mutex_);
    if (moves_ == seenMoves) --sleepers_;
}

bool ManualClock::WaitForSleepers(std::size_t count, std::chrono::milliseconds realTimeout) const {
    std::unique_lock lock(mutex_);
    return sleepersChanged_.wait_for(lock, realTimeout, [&] { return sleepers_ >= count; });
}

std::int64_t NowNs() { return Installed().load()->NowNs(); }

bool ClockIsSteady() { return dynamic_cast<const SteadyClock*>(Installed().load().get()) != nullptr; }

std::shared_ptr<Clock> SetClock(std::shared_ptr<Clock> clock) {
    if (!clock) clock = std::make_shared<SteadyClock>();
    return Installed().exchange(std::move(clock));
}

void WaitUntilNs(std::unique_lock<std::mutex>& lock, std::condition_variable& condition, std::int64_t deadlineNs) {
    Installed().load()->WaitUntil(lock, condition, deadlineNs);
}

}  // namespace midi_platform
