#include "midi/Sources/platform/clock.h"

#include <chrono>

namespace midi_platform {

namespace {
std::atomic<std::shared_ptr<Clock>>& Installed() {
    static std::atomic<std::shared_ptr<Clock>> clock{std::make_shared<SteadyClock>()};
    return clock;
}
}  // namespace

Clock::~Clock() = default;

SteadyClock::~SteadyClock() = default;
std::int64_t SteadyClock::NowNs() const {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

ManualClock::ManualClock(std::int64_t startNs) : now_(startNs) {}
ManualClock::~ManualClock() = default;
std::int64_t ManualClock::NowNs() const { return now_.load(); }
void ManualClock::Set(std::int64_t ns) { now_.store(ns); }
void ManualClock::Advance(std::int64_t ns) { now_.fetch_add(ns); }

std::int64_t NowNs() { return Installed().load()->NowNs(); }

std::shared_ptr<Clock> SetClock(std::shared_ptr<Clock> clock) {
    if (!clock) clock = std::make_shared<SteadyClock>();
    return Installed().exchange(std::move(clock));
}

}  // namespace midi_platform
