#pragma once
// Timing of the MIDI clock: marks the start of each clock, gathers timing
// samples of its owner and the clock's lateness against its grid of due
// times, and publishes them as a debug report. It can also measure each
// clock against the period it was timed for and correct the next period for
// the average lateness; the running clock no longer schedules from that
// correction (it keeps absolute deadlines on a grid, which cannot drift),
// but the operations stay for their callers. All time comes from the MIDI
// library's clock (midi_platform::NowNs), so a manual clock drives it in
// tests.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "zarn_midi_export.h"

class ZARN_MIDI_API MidiClockChrono {
public:
    using TimePoint = std::chrono::time_point<std::chrono::steady_clock, std::chrono::nanoseconds>;

    // The number of errors averaged per correction step.
    static constexpr int kErrorWindowSize = 20;

    // Starts the reporter thread, which publishes a report once
    // reportThreshold total samples have been counted.
    explicit MidiClockChrono(uint32_t reportThreshold);
    ~MidiClockChrono();
    MidiClockChrono(const MidiClockChrono&) = delete;
    MidiClockChrono& operator=(const MidiClockChrono&) = delete;

    // Marks the start of a clock expected to last that long, and measures
    // the clock that ended against the period it was timed for.
    void Start(double expectedSeconds);
    // The period to time for a clock of periodSeconds, corrected by the
    // average lateness measured so far. The period asked for becomes the
    // expected length of the clock started last, since a tempo change
    // applied during the clock is already in it.
    double CorrectClockPeriodForAverageError(double periodSeconds);
    double GetSecondsSinceStart();
    // Forgets every measurement; the next Start measures nothing.
    void ResetErrorCorrection();

    // Timing samples of the owner, for the report.
    void StopOverhead();
    void StopTotal();
    void ReportClockTime(double seconds);

    // Publishes a report now with what was gathered since the last one
    // (the owner's samples, when any, and the grid's), e.g. at a stop.
    void PublishReport();

    // The clock's lateness against its grid: how late each clock fired
    // after its due time on the grid; the stalls (timers a whole clock late)
    // the grid caught up and the time they had lost; how often the clock
    // was too far behind to catch up and started a new grid instead; and
    // the shortest spacing the clock timed between two clocks.
    struct GridStatistics {
        uint64_t clocks = 0;              // lateness samples since the last report
        int64_t meanLatenessNs = 0;       // of those samples
        int64_t maxLatenessNs = 0;        // of those samples
        int64_t minSpacingNs = 0;         // since the last report; 0: none timed
        uint64_t stallsCaughtUp = 0;      // since construction
        int64_t caughtUpNs = 0;           // since construction
        uint64_t reanchors = 0;           // since construction
    };
    void RecordGridLateness(int64_t latenessNs);
    void RecordStallCaughtUp(int64_t lostNs);
    void RecordSpacing(int64_t spacingNs);
    void RecordReanchor();
    GridStatistics GetGridStatistics();

    static TimePoint Now();
    // end - start, 0 when end lies before start.
    static uint64_t GetTimeDifferenceNanoSeconds(TimePoint start, TimePoint end);
    static double GetTimeDifferenceSeconds(TimePoint start, TimePoint end);

private:
    void AddTotalNanoSeconds_(uint64_t nanoseconds);
    void ReportPeriodicError_(double expected, double measured);
    void RecordError(double error);  // lock held
    void ResetLocked();              // lock held
    double AverageError() const;     // lock held
    void RunReporter();
    std::string BuildReport();  // lock held; resets the sums
    GridStatistics GridStatisticsLocked() const;

    std::mutex mutex_;
    const uint32_t reportThreshold_;
    uint32_t sampleCount_ = 0;
    uint64_t overheadSum_ = 0;
    uint64_t totalSum_ = 0;
    uint32_t clockTimeSampleCount_ = 0;
    double clockTimeSum_ = 0.0;
    TimePoint startTime_{};
    std::atomic<bool> running_{true};
    bool reportDue_ = false;
    std::condition_variable reportCondition_;
    std::deque<double> errorWindow_;
    int samplesSinceReset_ = 0;
    bool initialErrorCaptured_ = false;
    double initialPeriodicError_ = 0.0;
    double lastExpectedPeriod_ = 0.0;
    uint64_t gridSamples_ = 0;
    int64_t gridLatenessSumNs_ = 0;
    int64_t gridLatenessMaxNs_ = 0;
    int64_t minSpacingNs_ = 0;
    uint64_t stallsCaughtUp_ = 0;
    int64_t caughtUpNs_ = 0;
    uint64_t reanchors_ = 0;
    std::thread reporter_;  // last: starts once the rest is built
};
