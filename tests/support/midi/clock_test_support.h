#pragma once
// Helpers of the MIDI clock and output tests: the manual clock installed as the MIDI
// library's clock, a running clock on the test timer service with a record of
// its per-clock calls, console capture safe against writers on other threads,
// and a record of the thread-exception log.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <mutex>
#include <sstream>
#include <streambuf>
#include <string>
#include <thread>
#include <vector>

#include "kit/log_exception.h"
#include "midi/Sources/clocks/standard_midi_clock_impl.h"
#include "midi/Sources/platform/clock.h"
#include "midi/Sources/platform/test_timer_service.h"
#include "tests/support/temp_dir.h"

namespace clock_test {

constexpr std::int64_t kMs = 1'000'000;
constexpr std::int64_t kSecond = 1'000 * kMs;
// The manual clock starts away from 0 so that no time looks unset.
constexpr std::int64_t kStart = 10 * kSecond;

// A ManualClock installed as the library's clock for the object's lifetime.
class InstalledClock {
public:
    InstalledClock()
        : clock_(std::make_shared<midi_platform::ManualClock>(kStart)), previous_(midi_platform::SetClock(clock_)) {}
    ~InstalledClock() { midi_platform::SetClock(previous_); }
    midi_platform::ManualClock& operator*() const { return *clock_; }
    midi_platform::ManualClock* operator->() const { return clock_.get(); }
    const std::shared_ptr<midi_platform::ManualClock>& shared() const { return clock_; }
    // Time since the start, in milliseconds.
    double ElapsedMs() const { return static_cast<double>(clock_->NowNs() - kStart) / kMs; }

private:
    std::shared_ptr<midi_platform::ManualClock> clock_;
    std::shared_ptr<midi_platform::Clock> previous_;
};

// A stream buffer that several threads may write whole lines to.
class LockedTextBuffer : public std::streambuf {
public:
    std::string Text() {
        std::lock_guard lock(mutex_);
        return text_;
    }

protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        std::lock_guard lock(mutex_);
        text_.push_back(traits_type::to_char_type(c));
        return c;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        std::lock_guard lock(mutex_);
        text_.append(s, static_cast<std::size_t>(n));
        return n;
    }

private:
    std::mutex mutex_;
    std::string text_;
};

// What kit::CoutBuffer writes while the object lives. Declare it before the
// objects whose threads print, so that it outlives them.
class ConsoleCapture {
public:
    ConsoleCapture() : previous_(std::cout.rdbuf(&buffer_)) {}
    ~ConsoleCapture() { std::cout.rdbuf(previous_); }
    std::string Text() { return buffer_.Text(); }

private:
    LockedTextBuffer buffer_;
    std::streambuf* previous_;
};

// The thread-exception log, sent to a fresh file for the object's lifetime.
class ExceptionLog {
public:
    ExceptionLog() : path_(dir_.file("threaderr")) { kit::SetThreadExceptionLogPath(path_); }
    ~ExceptionLog() { kit::SetThreadExceptionLogPath(""); }
    std::string Text() const {
        std::ifstream in(path_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    zarn::test::TempDir dir_;
    std::string path_;
};

// One call of the per-clock callback.
struct ClockCall {
    std::uint32_t tick;  // the clock's tick when it was called
    double beatsPerMinute;
    double atMs;  // manual clock, since the start
};

// A StandardMidiClockImpl on a TestTimerService and the manual clock. Every
// per-clock call is recorded; an optional hook runs inside the call.
class ClockRig {
public:
    ClockRig()
        : timers_(std::make_shared<midi_platform::TestTimerService>(clock_.shared())),
          midi_(std::make_unique<StandardMidiClockImpl>(timers_)) {
        midi_->SetMidiClockCallback([this](double bpm) { OnClock(bpm); });
    }

    StandardMidiClockImpl& midi() { return *midi_; }
    midi_platform::TestTimerService& timers() { return *timers_; }
    InstalledClock& clock() { return clock_; }
    void Destroy() { midi_.reset(); }

    // Runs in each per-clock call, with the clock's tick at that call.
    void SetHook(std::function<void(std::uint32_t tick)> hook) {
        std::lock_guard lock(mutex_);
        hook_ = std::move(hook);
    }

    std::vector<ClockCall> Calls() {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    std::vector<std::uint32_t> Ticks() {
        std::vector<std::uint32_t> ticks;
        for (const auto& call : Calls()) ticks.push_back(call.tick);
        return ticks;
    }
    // The deadline of every timer request, in ns since the start.
    std::vector<std::int64_t> DeadlinesNs() {
        std::vector<std::int64_t> deadlines;
        for (const auto& request : timers_->Requests()) deadlines.push_back(request.deadlineNs - kStart);
        return deadlines;
    }
    // The time from each clock's due time to the next one's, in ms: each
    // timer's deadline after the one before it, the first after the first
    // clock.
    std::vector<double> PeriodsMs() {
        std::vector<double> periods;
        const auto calls = Calls();
        if (calls.empty()) return periods;
        double previous = calls.front().atMs;
        for (const std::int64_t deadline : DeadlinesNs()) {
            const double due = static_cast<double>(deadline) / kMs;
            periods.push_back(due - previous);
            previous = due;
        }
        return periods;
    }

    // ContinuousMode, then waits until the clock thread has run the first
    // clock: BeginPeriod, then a timer request or the end of the chain. The
    // clock thread may still be returning from the request, with the clock's
    // lock held, when this returns.
    void Start() {
        const std::uint64_t calls = timers_->CallCount();
        midi_->ContinuousMode();
        ASSERT_TRUE(timers_->WaitForCalls(calls + 2)) << "the first clock did not run";
    }

    // Fires the pending timers one by one, count times.
    void Fire(int count) {
        for (int i = 0; i < count; ++i) ASSERT_TRUE(timers_->FireNext()) << "no timer pending at firing " << i;
    }

private:
    void OnClock(double bpm) {
        const std::uint32_t tick = midi_->GetClockState().GetTickIndex();
        std::function<void(std::uint32_t)> hook;
        {
            std::lock_guard lock(mutex_);
            calls_.push_back({tick, bpm, clock_.ElapsedMs()});
            hook = hook_;
        }
        if (hook) hook(tick);
        changed_.notify_all();
    }

    InstalledClock clock_;
    std::shared_ptr<midi_platform::TestTimerService> timers_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<ClockCall> calls_;
    std::function<void(std::uint32_t)> hook_;
    std::unique_ptr<StandardMidiClockImpl> midi_;
};

inline std::size_t CountOf(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto pos = text.find(part); pos != std::string::npos; pos = text.find(part, pos + part.size())) ++count;
    return count;
}

}  // namespace clock_test
