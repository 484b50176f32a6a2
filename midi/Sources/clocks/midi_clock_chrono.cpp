/*
 * Start stamps the beginning of a clock, and the overhead, total and elapsed times are all
 * measured from that stamp. Start also records how far the previous clock missed its expected
 * length, which the period correction later subtracts. Samples and grid figures collect in sums
 * under one mutex until the sample threshold or an explicit request raises a flag; the reporter
 * thread then turns them into text, clears the sums and sends the text with the mutex released.
 */
#include "midi/Sources/clocks/midi_clock_chrono.h"

#include <exception>
#include <numeric>
#include <sstream>

#include "core/Sources/notifications/gui_dispatcher.h"
#include "core/Sources/notifications/zarn_log_exception.h"
#include "midi/Sources/platform/clock.h"

// The window is filled with zeros from the start and keeps its size from then on, which the fixed
// divisor in AverageError relies on.
MidiClockChrono::MidiClockChrono(uint32_t reportThreshold)
    : reportThreshold_(reportThreshold), errorWindow_(kErrorWindowSize, 0.0), reporter_([this] { RunReporter(); }) {}

// A report being sent is finished first; one that is merely due is dropped.
MidiClockChrono::~MidiClockChrono() {
    {
        std::lock_guard lock(mutex_);
        running_ = false;
    }
    reportCondition_.notify_all();
    reporter_.join();
}

MidiClockChrono::TimePoint MidiClockChrono::Now() {
    return TimePoint(std::chrono::nanoseconds(midi_platform::NowNs()));
}

uint64_t MidiClockChrono::GetTimeDifferenceNanoSeconds(TimePoint start, TimePoint end) {
    const auto ns = (end - start).count();
    // A negative difference would turn into a huge number in the unsigned cast, so it becomes 0.
    return ns > 0 ? static_cast<uint64_t>(ns) : 0;
}

double MidiClockChrono::GetTimeDifferenceSeconds(TimePoint start, TimePoint end) {
    return static_cast<double>(GetTimeDifferenceNanoSeconds(start, end)) / 1e9;
}

void MidiClockChrono::Start(double expectedSeconds) {
    const TimePoint now = Now();
    std::lock_guard lock(mutex_);
    // Zero means there is no earlier clock to measure, as at the first Start or after a reset.
    // This must come before the two fields are overwritten: a clock expected to last 0.020 s and
    // followed 0.021 s later records +0.001, so positive means late.
    if (lastExpectedPeriod_ > 0.0) {
        const double measured = static_cast<double>((now - startTime_).count()) / 1e9;
        RecordError(measured - lastExpectedPeriod_);
    }
    lastExpectedPeriod_ = expectedSeconds;
    startTime_ = now;
}

// The first error after a reset becomes the base correction at once; later ones enter the window,
// each pushing out the oldest.
void MidiClockChrono::RecordError(double error) {
    if (initialErrorCaptured_) {
        errorWindow_.push_back(error);
        errorWindow_.pop_front();
        ++samplesSinceReset_;
    } else {
        initialPeriodicError_ = error;
        initialErrorCaptured_ = true;
    }
}

double MidiClockChrono::CorrectClockPeriodForAverageError(double periodSeconds) {
    std::lock_guard lock(mutex_);
    // Left at zero when no clock is being measured, or the next Start would measure one that was
    // never started.
    if (lastExpectedPeriod_ > 0.0) lastExpectedPeriod_ = periodSeconds;
    if (!initialErrorCaptured_) return periodSeconds;
    // Takes 21 samples, by which time the zeros have left the window. Its average is added to the
    // base, and the window is cleared so that no error counts twice: base 0.001 and average 0.0002
    // give 0.0012, which turns a period of 0.020 into 0.0188.
    if (samplesSinceReset_ > kErrorWindowSize) {
        initialPeriodicError_ += AverageError();
        errorWindow_.assign(kErrorWindowSize, 0.0);
        samplesSinceReset_ = 0;
    }
    const double corrected = periodSeconds - initialPeriodicError_;
    // The correction exceeds the whole period, so it is discarded with all measurements and the
    // period is returned unchanged.
    if (corrected < 0.0) {
        ResetLocked();
        return periodSeconds;
    }
    return corrected;
}

double MidiClockChrono::GetSecondsSinceStart() {
    const TimePoint now = Now();
    std::lock_guard lock(mutex_);
    return static_cast<double>((now - startTime_).count()) / 1e9;
}

void MidiClockChrono::ResetErrorCorrection() {
    std::lock_guard lock(mutex_);
    ResetLocked();
}

// Concerns the error correction only: the start stamp, the report sums and the grid figures stay.
void MidiClockChrono::ResetLocked() {
    lastExpectedPeriod_ = 0.0;
    initialErrorCaptured_ = false;
    initialPeriodicError_ = 0.0;
    errorWindow_.assign(kErrorWindowSize, 0.0);
    samplesSinceReset_ = 0;
}

// Zeros still in the window count too: five errors of 0.004 average to 0.001, not 0.004.
double MidiClockChrono::AverageError() const {
    return std::accumulate(errorWindow_.begin(), errorWindow_.end(), 0.0) / kErrorWindowSize;
}

// Adds time but counts no sample; the count rises in StopTotal, and the report divides both sums
// by it. The averages therefore assume one call of each per clock.
void MidiClockChrono::StopOverhead() {
    const TimePoint now = Now();
    std::lock_guard lock(mutex_);
    overheadSum_ += GetTimeDifferenceNanoSeconds(startTime_, now);
}

void MidiClockChrono::StopTotal() {
    const TimePoint now = Now();
    uint64_t elapsed = 0;
    {
        std::lock_guard lock(mutex_);
        elapsed = GetTimeDifferenceNanoSeconds(startTime_, now);
    }
    // Called after the block has released the mutex, because it locks again and the mutex is not
    // recursive.
    AddTotalNanoSeconds_(elapsed);
}

void MidiClockChrono::AddTotalNanoSeconds_(uint64_t nanoseconds) {
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        totalSum_ += nanoseconds;
        // Stays true for further samples until BuildReport sets the count back to 0.
        if (++sampleCount_ >= reportThreshold_) {
            reportDue_ = true;
            wake = true;
        }
    }
    if (wake) reportCondition_.notify_one();
}

void MidiClockChrono::ReportClockTime(double seconds) {
    std::lock_guard lock(mutex_);
    clockTimeSum_ += seconds;
    ++clockTimeSampleCount_;
}

void MidiClockChrono::RecordGridLateness(int64_t latenessNs) {
    std::lock_guard lock(mutex_);
    // The first sample is taken whatever its sign, so that clocks which were all early report a
    // negative maximum instead of 0.
    if (gridSamples_ == 0 || latenessNs > gridLatenessMaxNs_) gridLatenessMaxNs_ = latenessNs;
    gridLatenessSumNs_ += latenessNs;
    ++gridSamples_;
}

void MidiClockChrono::RecordStallCaughtUp(int64_t lostNs) {
    std::lock_guard lock(mutex_);
    ++stallsCaughtUp_;
    caughtUpNs_ += lostNs;
}

void MidiClockChrono::RecordSpacing(int64_t spacingNs) {
    std::lock_guard lock(mutex_);
    if (minSpacingNs_ == 0 || spacingNs < minSpacingNs_) minSpacingNs_ = spacingNs;
}

void MidiClockChrono::PublishReport() {
    {
        std::lock_guard lock(mutex_);
        reportDue_ = true;
    }
    reportCondition_.notify_one();
}

void MidiClockChrono::RecordReanchor() {
    std::lock_guard lock(mutex_);
    ++reanchors_;
}

MidiClockChrono::GridStatistics MidiClockChrono::GetGridStatistics() {
    std::lock_guard lock(mutex_);
    return GridStatisticsLocked();
}

MidiClockChrono::GridStatistics MidiClockChrono::GridStatisticsLocked() const {
    GridStatistics statistics;
    statistics.clocks = gridSamples_;
    if (gridSamples_ > 0) {
        // Without the cast the signed sum would be converted to unsigned, and a negative mean
        // would come out as a huge number.
        statistics.meanLatenessNs = gridLatenessSumNs_ / static_cast<int64_t>(gridSamples_);
        statistics.maxLatenessNs = gridLatenessMaxNs_;
    }
    statistics.minSpacingNs = minSpacingNs_;
    statistics.stallsCaughtUp = stallsCaughtUp_;
    statistics.caughtUpNs = caughtUpNs_;
    statistics.reanchors = reanchors_;
    return statistics;
}

void MidiClockChrono::ReportPeriodicError_(double expected, double measured) {
    std::lock_guard lock(mutex_);
    RecordError(measured - expected);
}

void MidiClockChrono::RunReporter() {
    try {
        std::unique_lock lock(mutex_);
        while (running_) {
            reportCondition_.wait(lock, [&] { return !running_ || reportDue_; });
            if (!running_) break;
            // Lowered before the report is built, so a request that arrives during the sending
            // leads to another pass.
            reportDue_ = false;
            if (sampleCount_ == 0 && gridSamples_ == 0) continue;
            std::string report = BuildReport();
            // Sending without the lock keeps the threads that record samples from waiting for the
            // dispatcher.
            lock.unlock();
            notify::guiDispatcher.SendMidiClockDebugMessage(report);
            lock.lock();
        }
    } catch (const std::exception& e) {
        ZarnLogException(e.what(), __FILE__, __LINE__);
    } catch (...) {
        ZarnLogException("Unknown exception.", __FILE__, __LINE__);
    }
}

std::string MidiClockChrono::BuildReport() {
    // A report asked for at a stop may come before any sample of the owner.
    const uint64_t averageOverhead = sampleCount_ > 0 ? overheadSum_ / sampleCount_ : 0;
    const uint64_t averageTotal = sampleCount_ > 0 ? totalSum_ / sampleCount_ : 0;
    const bool haveClockTime = clockTimeSampleCount_ > 0;
    const double averageExpected = haveClockTime ? clockTimeSum_ / clockTimeSampleCount_ : 0.0;
    const double averageError = AverageError();
    const double initialError = initialPeriodicError_;
    const GridStatistics grid = GridStatisticsLocked();
    // Cleared only after the averages and the grid copy are taken, and under the same lock, so no
    // sample is lost or counted in two reports. The stall, caught-up and reanchor totals keep
    // running, and the error correction is untouched.
    gridSamples_ = 0;
    gridLatenessSumNs_ = 0;
    gridLatenessMaxNs_ = 0;
    minSpacingNs_ = 0;
    sampleCount_ = 0;
    overheadSum_ = 0;
    totalSum_ = 0;
    clockTimeSampleCount_ = 0;
    clockTimeSum_ = 0.0;

    std::ostringstream text;
    text << "MidiClockChrono averageOverheadNanoSeconds = " << averageOverhead << "\n";
    text << "averageTotalNanoSeconds = " << averageTotal << "\n";
    if (haveClockTime) {
        const auto expectedNs = static_cast<uint64_t>(averageExpected * 1e9);
        text << "averageExpectedClockTime nanoseconds = " << expectedNs << "\n";
        const double total = static_cast<double>(averageTotal);
        const double expected = static_cast<double>(expectedNs);
        // Relative to the measured total, not the expected time: 20,100,000 ns against 20,000,000
        // expected gives about 0.5%.
        text << "Percent Error = " << (total > 0.0 ? (total - expected) / total * 100.0 : 0.0) << "%\n";
        text << "Overhead as percentage of expected clock time = "
             << (expected > 0.0 ? static_cast<double>(averageOverhead) * 100.0 / expected : 0.0) << "%\n";
        text << "GetAverageError() = " << averageError << "\n";
        text << "initialPeriodicError = " << initialError << "\n";
    }
    text << "gridLatenessMeanNanoSeconds = " << grid.meanLatenessNs << "\n";
    text << "gridLatenessMaxNanoSeconds = " << grid.maxLatenessNs << "\n";
    text << "gridMinSpacingNanoSeconds = " << grid.minSpacingNs << "\n";
    text << "gridStallsCaughtUpCount = " << grid.stallsCaughtUp << "\n";
    text << "gridCaughtUpNanoSeconds = " << grid.caughtUpNs << "\n";
    text << "gridReanchorCount = " << grid.reanchors << "\n";
    return text.str();
}
