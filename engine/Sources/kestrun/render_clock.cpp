/*
 * Moves a manual clock forward for an engine, one timer at a time. Advance alternates between
 * waiting for the engine's threads to go quiet and firing the next due timer, so work caused by
 * one timer is done before the next. Waiting itself is measured on the wall clock, because the
 * render's clock stands still meanwhile.
 */
#include "engine/Sources/kestrun/render_clock.h"

#include <thread>

#include "engine/Sources/kestrun/engine_player.h"
#include "kit/cout_buffer.h"

namespace ke2 {

namespace {
constexpr std::int64_t kNsPerMs = 1'000'000;
}  // namespace

RenderClock::RenderClock()
    : clock_(std::make_shared<midi_platform::ManualClock>(kStartNs)),
      timers_(std::make_shared<midi_platform::TestTimerService>(clock_)),
      previous_(midi_platform::SetClock(clock_)) {}

RenderClock::~RenderClock() { midi_platform::SetClock(previous_); }

EngineEnvironment RenderClock::Environment() {
    EngineEnvironment environment;
    environment.timers = timers_;
    // The function keeps a pointer to this object, which therefore has to outlive whoever sleeps
    // through it.
    environment.guiSleeper = [this](std::uint32_t milliseconds) { SleepFor(milliseconds); };
    return environment;
}

void RenderClock::Follow(EnginePlayer& engine) { engine_ = &engine; }

std::int64_t RenderClock::NowNs() const { return clock_->NowNs(); }

void RenderClock::Advance(std::int64_t ns) {
    const std::int64_t end = clock_->NowNs() + ns;
    for (;;) {
        // Settling comes before the look at the deadlines, since the threads may still be adding
        // timers in answer to the last one.
        Settle();
        std::int64_t deadline = 0;
        // A timer due exactly at the end still fires: 20 ms from 1,000,000,000 takes in a deadline
        // of 1,020,000,000.
        if (!timers_->NextDeadline(&deadline) || deadline > end) break;
        timers_->FireNext();
    }
    // The test keeps the clock from being set backwards.
    if (clock_->NowNs() < end) clock_->Set(end);
    Settle();
}

bool RenderClock::IsAtRest() { return engine_ == nullptr || engine_->IsQuiet(); }

bool RenderClock::Settle() {
    const auto limit = std::chrono::steady_clock::now() + kSettleLimit;
    // The threads answer within microseconds: yield first, then sleep a
    // little, so a stalled thread does not cost a core.
    for (int looks = 0; !IsAtRest(); ++looks) {
        if (std::chrono::steady_clock::now() >= limit) {
            kit::CoutBuffer() << "WARNING: the render went on without the engine's threads at rest" << kit::endl;
            return false;
        }
        if (looks < 200) {
            std::this_thread::yield();
        } else {
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
    }
    return true;
}

void RenderClock::SleepFor(std::uint32_t milliseconds) const {
    const std::int64_t end = clock_->NowNs() + static_cast<std::int64_t>(milliseconds) * kNsPerMs;
    const auto wallEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (clock_->NowNs() < end && std::chrono::steady_clock::now() < wallEnd) {
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
}

}  // namespace ke2
