#pragma once
// The running MIDI clock: a clock thread that runs the first clock of each
// start, then one-shot timers of a midi_platform::TimerService, one per
// clock, each setting the next. The timer delay subtracts the time already
// spent in the clock and is corrected for the measured average lateness.
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "midi/Sources/clocks/midi_clock_chrono.h"
#include "midi/Sources/clocks/standard_midi_clock.h"
#include "midi/Sources/platform/timer_service.h"
#include "zarn_midi_export.h"

class ZARN_MIDI_API StandardMidiClockImpl : public StandardMidiClock {
public:
    // The label of the timer in traces and errors.
    static constexpr const char* kTimerLabel = "timeSetEvent";
    // The timer resolution asked for while the clock runs.
    static constexpr unsigned kTimerPeriodMs = 1;
    // Timer delays are whole milliseconds, truncated, at least the service's
    // minimum.
    static constexpr double kMillisecondsPerSecond = 1000.0;
    // The chrono publishes its report after this many samples.
    static constexpr uint32_t kReportThreshold = 100;

    // On the process's timer service.
    StandardMidiClockImpl();
    explicit StandardMidiClockImpl(std::shared_ptr<midi_platform::TimerService> timers);
    // Cancels the pending timer and waits for a clock in progress: no timer
    // reaches the clock after this.
    ~StandardMidiClockImpl() override;

    // One timer expiry: starts the chrono on the clock time, runs one clock
    // and ends the timer period when the chain ends. Exceptions pass through
    // after the period has been ended.
    void DoTimerCallback();
    // The same on the timer's thread for a timer of the given run: a timer
    // from before the last disarm only ends its chain. Exceptions are
    // reported through ZarnLogException and end the chain.
    void DoTimerCallbackFromThread(uint64_t run);
    // The clock thread: waits for each start and runs its first clock.
    void RunLoop();

    MidiClockChrono& GetChrono() { return chrono_; }

protected:
    void SetClockTimer(double seconds) override;
    void StartClock() override;

private:
    struct Guard;
    void RunChainClock(const uint64_t* run);
    void EndChainPeriod();

    std::shared_ptr<midi_platform::TimerService> timers_;
    // Shared with every timer callback; cleared by the destructor once no
    // callback runs.
    std::shared_ptr<Guard> guard_;
    // Under the clock's lock.
    midi_platform::TimerId timerId_ = 0;
    int periodsBegun_ = 0;
    bool closing_ = false;
    // The start gate: a start is remembered until the thread takes it up.
    std::mutex gateMutex_;
    std::condition_variable gate_;
    bool running_ = true;
    bool startPending_ = false;
    MidiClockChrono chrono_{kReportThreshold};
    std::thread thread_;  // last: starts once the rest is built
};
