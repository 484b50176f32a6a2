#pragma once
// The running MIDI clock: a clock thread that runs the first clock of each
// start, then one-shot timers of a midi_platform::TimerService, one per
// clock, each setting the next.
//
// Timers are set for absolute deadlines on a grid, so that the long-run
// clock rate is the tempo whatever each timer's lateness: each start
// anchors the grid at the layer clock's time of its first clock, and each
// clock is due one clock time (in nanoseconds, never rounded to whole
// milliseconds) after the one before. A new clock time continues the grid
// from the due time of the clock it applies to. A clock that fires late
// fires at once and keeps the grid: the clocks after it are timed on the
// grid but never sooner than a quarter of a period after the clock before
// has done its work, so a stall costs a short, bounded quickening rather
// than the show's time, and no burst. Only a clock more than half a second
// behind the grid (a machine that stopped) starts a new grid at the time it
// fired; that is counted.
// No clock is ever skipped.
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "midi/Sources/clocks/midi_clock_chrono.h"
#include "midi/Sources/clocks/standard_midi_clock.h"
#include "midi/Sources/platform/clock_condition.h"
#include "midi/Sources/platform/timer_service.h"
#include "zarn_midi_export.h"

class ZARN_MIDI_API StandardMidiClockImpl : public StandardMidiClock {
public:
    // The label of the timer in traces and errors.
    static constexpr const char* kTimerLabel = "timeSetEvent";
    // The timer resolution asked for while the clock runs.
    static constexpr unsigned kTimerPeriodMs = 1;
    static constexpr double kNanosecondsPerSecond = 1e9;
    // The shortest clock time the grid keeps (0.1 ms, about 25 000 clicks a
    // minute at 24 clocks per click); a shorter one, or one that is not a
    // positive number, is timed at this.
    static constexpr double kMinimumClockPeriodNs = 100'000.0;
    // How far behind its grid the clock may fall and still catch up. Timer
    // threads on a busy machine were measured waking 20 to 140 ms late; half
    // a second also covers a 300 ms stall at the slowest tempo, while a
    // longer gap means the machine stopped, and racing through it would be
    // heard as a rush.
    static constexpr int64_t kCatchUpLimitNs = 500'000'000;
    // A first clock set for a moment is kept to it when the clock thread
    // gets there this late at most, and waited for when it lies no further
    // ahead than the second limit; otherwise it starts when it runs.
    static constexpr int64_t kStartCatchUpLimitNs = 100'000'000;
    static constexpr int64_t kStartWaitLimitNs = 1'000'000'000;
    // While catching up, no two clocks closer than this share of a period:
    // back on the grid within a few clocks, never a burst.
    static constexpr double kCatchUpSpacingShare = 0.25;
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
    // The next clock's timer is set: false before a start's first clock has
    // run on the clock's thread, and once the chain has ended. A render that
    // moves the clock itself waits for it.
    bool HasTimerSet();

protected:
    void SetClockTimer(double seconds) override;
    void StartClock() override;
    void StartClockAt(int64_t firstClockNs) override;

private:
    struct Guard;
    void RunChainClock(const uint64_t* run);
    void EndChainPeriod();
    // Clock's lock held.
    void AnchorGrid(int64_t nowNs, uint64_t run);
    // The grid's start for a run's first clock firing now.
    int64_t FirstClockNs(int64_t nowNs);
    void OnClockFired(int64_t nowNs, uint64_t run);
    void EndGrid(uint64_t run);
    int64_t NextDeadlineNs(double clockTimeSeconds);

    std::shared_ptr<midi_platform::TimerService> timers_;
    // Shared with every timer callback; cleared by the destructor once no
    // callback runs.
    std::shared_ptr<Guard> guard_;
    // Under the clock's lock.
    midi_platform::TimerId timerId_ = 0;
    int periodsBegun_ = 0;
    bool closing_ = false;
    // The grid, under the clock's lock. A segment is a stretch of clocks of
    // one period: clock k of it is due at segmentStartNs_ + k x
    // segmentPeriodNs_, rounded once, so no rounding accumulates.
    bool gridActive_ = false;
    uint64_t gridRun_ = 0;  // the run whose chain the grid times
    int64_t segmentStartNs_ = 0;
    double segmentPeriodNs_ = 0.0;
    int64_t segmentClocks_ = 0;
    int64_t currentDueNs_ = 0;    // the clock now running, on the grid
    int64_t nextDueNs_ = 0;       // the next clock, on the grid
    int64_t nextDeadlineNs_ = 0;  // the deadline of the timer set for it
    int64_t firstClockNs_ = 0;    // the start's own moment for its first clock (0: none)
    // The start gate: a start is remembered until the thread takes it up.
    // On the MIDI library's clock, so that a start set for a moment waits
    // for it on a clock tests drive by hand too.
    midi_platform::ClockCondition gate_;
    bool running_ = true;
    bool startPending_ = false;
    int64_t startAtNs_ = 0;
    MidiClockChrono chrono_{kReportThreshold};
    std::thread thread_;  // last: starts once the rest is built
};
