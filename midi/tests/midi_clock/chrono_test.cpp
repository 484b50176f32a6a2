// The chrono's period correction (kept for its callers; the running clock
// times from its grid instead) and its report, driven by the manual clock:
// each round starts a clock, asks for the period to time, and lets the
// "timer" fire a given lateness after it.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "core/Sources/notifications/event_observer.h"
#include "core/Sources/notifications/gui_dispatcher.h"
#include "midi/Sources/clocks/midi_clock_chrono.h"
#include "tests/support/midi/clock_test_support.h"

namespace {

using clock_test::InstalledClock;
using clock_test::kMs;

constexpr double kPeriod = 0.020;

// Rounds of one clock each; returns the period asked for at each round.
std::vector<double> RunRounds(InstalledClock& clock, MidiClockChrono& chrono, const std::vector<double>& lateness,
                              double period = kPeriod) {
    std::vector<double> corrected;
    for (double late : lateness) {
        chrono.Start(period);
        corrected.push_back(chrono.CorrectClockPeriodForAverageError(period));
        clock->Advance(static_cast<int64_t>((corrected.back() + late) * 1e9 + 0.5));
    }
    return corrected;
}

TEST(Chrono, FirstPeriodComesBackUnchangedThenTheLatenessIsTakenOff) {
    InstalledClock clock;
    MidiClockChrono chrono(100);
    chrono.ResetErrorCorrection();
    const auto corrected = RunRounds(clock, chrono, std::vector<double>(50, 0.002));
    EXPECT_DOUBLE_EQ(corrected[0], kPeriod);
    for (std::size_t i = 1; i < corrected.size(); ++i) EXPECT_NEAR(corrected[i], 0.018, 1e-9) << "round " << i;
}

TEST(Chrono, CorrectionFollowsTheAverageLatenessInStepsOfTwentyOneClocks) {
    InstalledClock clock;
    MidiClockChrono chrono(100);
    // 2 ms late at first, then 1 ms later still once corrected.
    std::vector<double> lateness(2, 0.002);
    lateness.resize(60, 0.003);
    const auto corrected = RunRounds(clock, chrono, lateness);
    // The window takes 21 measurements after the initial one, then the
    // average of its last 20 joins the correction.
    for (std::size_t i = 1; i <= 21; ++i) EXPECT_NEAR(corrected[i], 0.018, 1e-9) << "round " << i;
    for (std::size_t i = 22; i < corrected.size(); ++i) EXPECT_NEAR(corrected[i], 0.017, 1e-9) << "round " << i;
}

TEST(Chrono, PeriodBelowTheCorrectionResetsItAndComesBackUnchanged) {
    InstalledClock clock;
    MidiClockChrono chrono(100);
    RunRounds(clock, chrono, std::vector<double>(5, 0.002));
    EXPECT_DOUBLE_EQ(chrono.CorrectClockPeriodForAverageError(0.001), 0.001);
    // Forgotten: the next period is not corrected either.
    EXPECT_DOUBLE_EQ(chrono.CorrectClockPeriodForAverageError(kPeriod), kPeriod);
    chrono.Start(kPeriod);
    EXPECT_DOUBLE_EQ(chrono.CorrectClockPeriodForAverageError(kPeriod), kPeriod);
}

TEST(Chrono, ResetForgetsEveryMeasurement) {
    InstalledClock clock;
    MidiClockChrono chrono(100);
    RunRounds(clock, chrono, std::vector<double>(30, 0.002));
    chrono.ResetErrorCorrection();
    const auto corrected = RunRounds(clock, chrono, {0.0, 0.0, 0.0});
    EXPECT_EQ(corrected, (std::vector<double>{kPeriod, kPeriod, kPeriod}));
}

TEST(Chrono, ClockIsMeasuredAgainstThePeriodItWasTimedFor) {
    InstalledClock clock;
    MidiClockChrono chrono(100);
    chrono.Start(0.025);  // the state said 25 ms when the clock began ...
    EXPECT_DOUBLE_EQ(chrono.CorrectClockPeriodForAverageError(kPeriod), kPeriod);  // ... then the tempo changed
    clock->Advance(20 * kMs);
    chrono.Start(kPeriod);
    EXPECT_DOUBLE_EQ(chrono.CorrectClockPeriodForAverageError(kPeriod), kPeriod) << "no lateness was measured";
}

TEST(Chrono, TimeHelpers) {
    InstalledClock clock;
    MidiClockChrono chrono(100);
    const auto start = MidiClockChrono::Now();
    chrono.Start(kPeriod);
    clock->Advance(1500 * 1000);
    const auto end = MidiClockChrono::Now();
    EXPECT_EQ(MidiClockChrono::GetTimeDifferenceNanoSeconds(start, end), 1'500'000u);
    EXPECT_DOUBLE_EQ(MidiClockChrono::GetTimeDifferenceSeconds(start, end), 0.0015);
    EXPECT_EQ(MidiClockChrono::GetTimeDifferenceNanoSeconds(end, start), 0u);
    EXPECT_DOUBLE_EQ(chrono.GetSecondsSinceStart(), 0.0015);
}

// Collects the debug reports the chrono publishes.
class ReportCatcher {
public:
    static constexpr int kDebugId = 40;
    ReportCatcher() {
        notify::EventObserver::RegisterMidiClockDebugMessage(kDebugId);
        notify::EventObserver::SetCallbackFunc(
            [](int type, int, const char* text, void* self) {
                if (type != kDebugId) return;
                auto* catcher = static_cast<ReportCatcher*>(self);
                std::lock_guard lock(catcher->mutex_);
                catcher->reports_.emplace_back(text);
                catcher->changed_.notify_all();
            },
            this);
    }
    ~ReportCatcher() { notify::EventObserver::Shutdown(); }
    bool WaitForOne() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return !reports_.empty(); });
    }
    std::string First() {
        std::lock_guard lock(mutex_);
        return reports_.empty() ? std::string() : reports_.front();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> reports_;
};

TEST(Chrono, PublishesItsReportAtTheThreshold) {
    ReportCatcher catcher;
    {
        InstalledClock clock;
        MidiClockChrono chrono(2);
        chrono.RecordGridLateness(1 * kMs);
        chrono.RecordGridLateness(3 * kMs);
        chrono.RecordReanchor();
        for (int i = 0; i < 2; ++i) {
            chrono.Start(kPeriod);
            clock->Advance(1 * kMs);
            chrono.StopOverhead();
            clock->Advance(20 * kMs);
            chrono.StopTotal();
            chrono.ReportClockTime(kPeriod);
        }
        ASSERT_TRUE(catcher.WaitForOne());
        // The lateness starts again after a report; the re-anchors add up.
        const auto grid = chrono.GetGridStatistics();
        EXPECT_EQ(grid.clocks, 0u);
        EXPECT_EQ(grid.maxLatenessNs, 0);
        EXPECT_EQ(grid.reanchors, 1u);
    }
    const std::string report = catcher.First();
    EXPECT_EQ(report.rfind("MidiClockChrono averageOverheadNanoSeconds = 1000000\n", 0), 0u) << report;
    EXPECT_NE(report.find("averageTotalNanoSeconds = 21000000\n"), std::string::npos) << report;
    EXPECT_NE(report.find("averageExpectedClockTime nanoseconds = 20000000\n"), std::string::npos) << report;
    EXPECT_NE(report.find("Overhead as percentage of expected clock time = 5%\n"), std::string::npos) << report;
    EXPECT_NE(report.find("Percent Error = "), std::string::npos) << report;
    EXPECT_NE(report.find("GetAverageError() = "), std::string::npos) << report;
    EXPECT_NE(report.find("initialPeriodicError = "), std::string::npos) << report;
    EXPECT_NE(report.find("gridLatenessMeanNanoSeconds = 2000000\n"), std::string::npos) << report;
    EXPECT_NE(report.find("gridLatenessMaxNanoSeconds = 3000000\n"), std::string::npos) << report;
    EXPECT_NE(report.find("gridReanchorCount = 1\n"), std::string::npos) << report;
}

// A stop asks for the report before the threshold, and before the owner
// has counted any sample: the grid's figures are published, with no
// division by the missing samples.
TEST(Chrono, PublishesTheGridOnRequestWithoutSamplesOfItsOwner) {
    ReportCatcher catcher;
    {
        MidiClockChrono chrono(100);
        chrono.RecordGridLateness(2 * kMs);
        chrono.RecordSpacing(9 * kMs);
        chrono.RecordSpacing(5 * kMs);
        chrono.RecordStallCaughtUp(40 * kMs);
        chrono.RecordStallCaughtUp(60 * kMs);
        chrono.PublishReport();
        ASSERT_TRUE(catcher.WaitForOne());
        EXPECT_EQ(chrono.GetGridStatistics().minSpacingNs, 0) << "starts again after a report";
        EXPECT_EQ(chrono.GetGridStatistics().caughtUpNs, 100 * kMs) << "adds up since construction";
    }
    const std::string report = catcher.First();
    EXPECT_EQ(report.rfind("MidiClockChrono averageOverheadNanoSeconds = 0\n", 0), 0u) << report;
    EXPECT_NE(report.find("gridLatenessMaxNanoSeconds = 2000000\n"), std::string::npos) << report;
    EXPECT_NE(report.find("gridMinSpacingNanoSeconds = 5000000\n"), std::string::npos) << report;
    EXPECT_NE(report.find("gridStallsCaughtUpCount = 2\n"), std::string::npos) << report;
    EXPECT_NE(report.find("gridCaughtUpNanoSeconds = 100000000\n"), std::string::npos) << report;
    EXPECT_EQ(report.find("Percent Error"), std::string::npos) << report;
}

// Nothing gathered: a request publishes nothing.
TEST(Chrono, PublishesNothingOnRequestWhenNothingWasGathered) {
    ReportCatcher catcher;
    {
        MidiClockChrono chrono(100);
        chrono.PublishReport();
    }
    EXPECT_EQ(catcher.First(), "");
}

}  // namespace
