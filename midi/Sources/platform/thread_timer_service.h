#pragma once
// The timer service of the process: one thread that sleeps until the
// earliest deadline on the layer's clock (absolute deadlines, so that a late
// wake-up does not push later timers back) and runs due callbacks one at a
// time.
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

#include "midi/Sources/platform/timer_service.h"
#include "zarn_midi_export.h"

namespace midi_platform {

class ZARN_MIDI_API ThreadTimerService : public TimerService {
public:
    // Starts the thread ("midi_timer"), which asks for real-time scheduling
    // and goes on at normal priority when refused. With finishWaitNs above
    // 0 the thread wakes that much before a deadline and waits out the rest
    // by polling the clock, which trades a little processor time for less
    // wake-up lateness; it polls only while the layer's clock is the steady
    // clock (a manual clock is waited for as usual).
    explicit ThreadTimerService(std::int64_t finishWaitNs = 0);
    // Pending timers never fire; a callback in progress is waited for.
    ~ThreadTimerService() override;
    ThreadTimerService(const ThreadTimerService&) = delete;
    ThreadTimerService& operator=(const ThreadTimerService&) = delete;

    // Linux timers have no resolution to raise: both succeed and do nothing.
    bool BeginPeriod(unsigned periodMs) override;
    bool EndPeriod(unsigned periodMs) override;
    TimerId ScheduleOnce(unsigned delayMs, std::function<void()> fn) override;
    TimerId ScheduleAt(std::int64_t deadlineNs, std::function<void()> fn) override;
    bool Cancel(TimerId id) override;

private:
    struct State;
    TimerId Add(std::int64_t deadlineNs, std::function<void()> fn);
    static void Run(const std::shared_ptr<State>& state);

    // Shared with the thread, so that a service released from one of its own
    // callbacks leaves the thread something to finish on.
    std::shared_ptr<State> state_;
    std::thread::id threadId_;
    std::thread thread_;
};

}  // namespace midi_platform
