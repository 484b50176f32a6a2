#pragma once
// One-shot timers for the MIDI clock: a callback at a deadline on the layer's
// clock or after a whole number of milliseconds, and the timer-resolution
// bracket around a run of them. The
// process has one service, a thread with absolute deadlines on the layer's
// clock; tests install or hand in a TestTimerService instead.
#include <cstdint>
#include <functional>
#include <memory>

#include "zarn_midi_export.h"

namespace midi_platform {

// 0 is never a timer: ScheduleOnce returns it on failure.
using TimerId = std::uint32_t;

// The shortest delay a timer takes.
inline constexpr unsigned kMinimumTimerDelayMs = 1;

class ZARN_MIDI_API TimerService {
public:
    virtual ~TimerService();

    // Asks for a timer resolution of periodMs for as long as a run of timers
    // lasts; each successful BeginPeriod is matched by one EndPeriod. False
    // when refused (the timers then run at the default resolution).
    virtual bool BeginPeriod(unsigned periodMs) = 0;
    virtual bool EndPeriod(unsigned periodMs) = 0;

    // Calls fn once, delayMs (at least kMinimumTimerDelayMs) after the call,
    // on the service's thread; callbacks run one at a time. Returns the
    // timer, or 0 when it cannot be set (delay below the minimum, empty
    // function, service stopped).
    virtual TimerId ScheduleOnce(unsigned delayMs, std::function<void()> fn) = 0;

    // Calls fn once when the layer's clock (NowNs) reaches deadlineNs, on the
    // service's thread; a deadline already passed fires as soon as the
    // thread is free. Returns the timer, or 0 when it cannot be set (empty
    // function, service stopped). The clock uses this form so that its
    // deadlines stay on its own grid, whatever time each callback took.
    // This base form rounds up to a whole-millisecond ScheduleOnce, for
    // services that only have delays.
    virtual TimerId ScheduleAt(std::int64_t deadlineNs, std::function<void()> fn);

    // Stops the timer from firing: true when it was still pending. When its
    // callback is running on another thread, waits until it has returned
    // (from inside that callback it returns at once).
    virtual bool Cancel(TimerId id) = 0;
};

// The process's service, created on first use: a ThreadTimerService.
ZARN_MIDI_API std::shared_ptr<TimerService> GetTimerService();
// Installs a service and returns the previous one; null means the default is
// made again on next use. Clocks keep the service they were made with.
ZARN_MIDI_API std::shared_ptr<TimerService> InstallTimerService(std::shared_ptr<TimerService> service);

// Installs a service for its lifetime and puts the previous one back.
class ZARN_MIDI_API ScopedTimerService {
public:
    explicit ScopedTimerService(std::shared_ptr<TimerService> service);
    ~ScopedTimerService();
    ScopedTimerService(const ScopedTimerService&) = delete;
    ScopedTimerService& operator=(const ScopedTimerService&) = delete;

private:
    std::shared_ptr<TimerService> previous_;
};

}  // namespace midi_platform
