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

TEST(Chrono, PublishesItsReportAtTheThreshold) {
    constexpr int kDebugId = 40;
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> reports;
    notify::EventObserver::RegisterMidiClockDebugMessage(kDebugId);
    notify::EventObserver::SetCallbackFunc(
        [&](int type, int, const char* text, void*) {
            if (type != kDebugId) return;
            std::lock_guard lock(mutex);
            reports.emplace_back(text);
            changed.notify_all();
        },
        nullptr);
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
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return !reports.empty(); }));
        lock.unlock();
        // The lateness starts again after a report; the re-anchors add up.
        const auto grid = chrono.GetGridStatistics();
        EXPECT_EQ(grid.clocks, 0u);
        EXPECT_EQ(grid.maxLatenessNs, 0);
        EXPECT_EQ(grid.reanchors, 1u);
    }
    notify::EventObserver::Shutdown();
    const std::string& report = reports.front();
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

}  // namespace
