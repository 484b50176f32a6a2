// The running clock's grid of due times, on the test timer and the manual
// clock: deadlines that do not drift whatever the timers' lateness, clock
// times that are not whole milliseconds, tempo changes, stalls, and the new
// grid of each start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/midi/clock_test_support.h"

namespace {

using clock_test::ClockRig;
using clock_test::kMs;
using clock_test::kSecond;
using clock_test::kStart;

constexpr uint32_t kTicksPerClock = 20;

double ClockTimeOf(double bpm, double tempoScale = 1.0) { return 60.0 / (bpm * 24.0) / tempoScale; }

// Where clock k of a grid lies after its anchor, exactly.
double GridNs(double clockTime, int64_t k) { return static_cast<double>(k) * clockTime * 1e9; }

// Fires timers, each lateNs after its deadline, while the next deadline lies
// before endNs (manual clock).
void FireUntil(ClockRig& rig, int64_t endNs, int64_t lateNs) {
    int64_t next = 0;
    while (rig.timers().NextDeadline(&next) && next < endNs) ASSERT_TRUE(rig.timers().FireNextLate(lateNs));
}

void ExpectEveryClockOnceInOrder(ClockRig& rig, uint32_t firstTick = 0) {
    const auto ticks = rig.Ticks();
    for (std::size_t k = 0; k < ticks.size(); ++k) {
        ASSERT_EQ(ticks[k], firstTick + k * kTicksPerClock) << "clock " << k;
    }
}

struct LongRunCase {
    const char* name;
    double clockTime;
    int64_t lateNs;  // how late every timer fires
    int64_t spanNs;  // clocks due within this time after the first one
    std::size_t clocks;
};

class LongRun : public testing::TestWithParam<LongRunCase> {};

TEST_P(LongRun, DeadlinesStayOnTheGridAndEveryClockFiresOnce) {
    const LongRunCase& c = GetParam();
    ClockRig rig;
    rig.midi().ArmPlayback(kTicksPerClock, 24, c.clockTime, 0, 0);
    rig.Start();
    FireUntil(rig, kStart + c.spanNs, c.lateNs);

    ASSERT_EQ(rig.Calls().size(), c.clocks);
    ExpectEveryClockOnceInOrder(rig);
    // Request k is the deadline of clock k + 1; the first clock is the anchor.
    const auto deadlines = rig.DeadlinesNs();
    double worstNs = 0.0;
    for (std::size_t k = 0; k < deadlines.size(); ++k) {
        const double errorNs =
            std::abs(static_cast<double>(deadlines[k]) - GridNs(c.clockTime, static_cast<int64_t>(k) + 1));
        worstNs = std::max(worstNs, errorNs);
    }
    EXPECT_LE(worstNs, 1.0) << "a deadline is off the grid";
    // The lateness is measured and reported, never carried forward.
    const auto grid = rig.midi().GetChrono().GetGridStatistics();
    EXPECT_EQ(grid.clocks, c.clocks - 1);
    EXPECT_EQ(grid.meanLatenessNs, c.lateNs);
    EXPECT_EQ(grid.maxLatenessNs, c.lateNs);
    EXPECT_EQ(grid.reanchors, 0u);
}

const LongRunCase kLongRunCases[] = {
    // 10 000 clocks after the first, the last due at 10 000 x 20.8333... ms.
    {"Bpm120EveryTimerLate", ClockTimeOf(120), 700'000, 208'334 * kMs, 10'001},
    {"Bpm40EveryTimerLate", ClockTimeOf(40), 5 * kMs, 60 * kSecond + 1, 961},
    {"Bpm97EveryTimerLate", ClockTimeOf(97), 2 * kMs, 60 * kSecond + kMs, 2'329},
    // 4.1666... ms a clock: 72 000 clocks in 300 s.
    {"Bpm300TimesTwo", ClockTimeOf(300, 2.0), 0, 300 * kSecond, 72'000},
    // 0.41666... ms, below the shortest whole-millisecond timer.
    {"BelowOneMillisecond", ClockTimeOf(300, 20.0), 100'000, 30 * kSecond, 72'000},
};

INSTANTIATE_TEST_SUITE_P(Grid, LongRun, testing::ValuesIn(kLongRunCases),
                         [](const testing::TestParamInfo<LongRunCase>& info) { return info.param.name; });

TEST(Grid, ClockTenThousandIsDueAtItsExactTimeWhenEveryTimerIsLate) {
    const double clockTime = ClockTimeOf(120);
    ClockRig rig;
    rig.midi().ArmPlayback(kTicksPerClock, 24, clockTime, 0, 0);
    rig.Start();
    for (int i = 0; i < 9'999; ++i) ASSERT_TRUE(rig.timers().FireNextLate(700'000));
    int64_t due = 0;
    ASSERT_TRUE(rig.timers().NextDeadline(&due));
    EXPECT_NEAR(static_cast<double>(due - kStart), 10'000 * 20.833333333333333 * kMs, 1000.0);
}

// A change that applies at clock 100 (tick 2000).
struct TempoChangeCase {
    const char* name;
    std::function<void(StandardMidiClock&, double clockTime)> beforeStart;
    std::function<void(StandardMidiClock&, double clockTime)> inClock100;
};

class TempoChange : public testing::TestWithParam<TempoChangeCase> {};

TEST_P(TempoChange, OldPeriodUpToTheClockItAppliesToThenTheNewOneFromItsDueTime) {
    const TempoChangeCase& c = GetParam();
    const double oldTime = ClockTimeOf(120);
    const double newTime = ClockTimeOf(97);
    ClockRig rig;
    rig.SetHook([&](uint32_t tick) {
        if (tick == 2000 && c.inClock100) c.inClock100(rig.midi(), newTime);
    });
    rig.midi().ArmPlayback(kTicksPerClock, 24, oldTime, 0, 0);
    if (c.beforeStart) c.beforeStart(rig.midi(), newTime);
    rig.Start();
    for (int i = 0; i < 200; ++i) ASSERT_TRUE(rig.timers().FireNextLate(300'000));
    ExpectEveryClockOnceInOrder(rig);

    const auto deadlines = rig.DeadlinesNs();
    ASSERT_GE(deadlines.size(), 200u);
    const auto due = [&](int k) { return static_cast<double>(deadlines[static_cast<std::size_t>(k - 1)]); };
    for (int k = 1; k <= 100; ++k) EXPECT_NEAR(due(k), GridNs(oldTime, k), 1.0) << "clock " << k;
    for (int k = 101; k <= 200; ++k) {
        EXPECT_NEAR(due(k), due(100) + GridNs(newTime, k - 100), 1.0) << "clock " << k;
    }
    EXPECT_NEAR(due(100) - due(99), oldTime * 1e9, 1.0);
    EXPECT_NEAR(due(101) - due(100), newTime * 1e9, 1.0) << "continuous at the seam";
    EXPECT_EQ(rig.midi().GetChrono().GetGridStatistics().reanchors, 0u);
}

const TempoChangeCase kTempoChangeCases[] = {
    {"ScheduledAhead", [](StandardMidiClock& m, double t) { m.SetClockTime(t, 2000); }, nullptr},
    {"FromThePerClockCallForItsOwnTick", nullptr, [](StandardMidiClock& m, double t) { m.SetClockTime(t, 2000); }},
    {"TickIndexChangeAhead",
     [](StandardMidiClock& m, double t) { m.SetTickIndex(2000, 0, kTicksPerClock, 24, t, 2000); }, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Grid, TempoChange, testing::ValuesIn(kTempoChangeCases),
                         [](const testing::TestParamInfo<TempoChangeCase>& info) { return info.param.name; });

TEST(Grid, ClocksPerClickChangeLeavesThePeriodAlone) {
    const double clockTime = ClockTimeOf(120);
    ClockRig rig;
    rig.midi().ArmPlayback(kTicksPerClock, 24, clockTime, 0, 0);
    rig.midi().SetClocksPerClick(12, 2000);
    rig.Start();
    rig.Fire(200);
    const auto deadlines = rig.DeadlinesNs();
    for (std::size_t k = 0; k < deadlines.size(); ++k) {
        EXPECT_NEAR(static_cast<double>(deadlines[k]), GridNs(clockTime, static_cast<int64_t>(k) + 1), 1.0);
    }
    EXPECT_DOUBLE_EQ(rig.Calls()[100].beatsPerMinute, 240.0);
}

// When each clock after a stall should fire, timers on time: on its grid
// (gridNs), but never closer than a quarter of its period to the clock
// before.
std::vector<double> CatchUpModelNs(double firstFiredNs, const std::vector<double>& gridNs,
                                   const std::vector<double>& periodNs) {
    std::vector<double> fired{firstFiredNs};
    for (std::size_t k = 0; k < gridNs.size(); ++k) {
        fired.push_back(std::max(gridNs[k], std::round(fired.back() + std::round(periodNs[k] / 4.0))));
    }
    return fired;
}

// Clock 50 fires late; every other timer fires on time.
struct LateClockCase {
    const char* name;
    double lateNs;
    std::size_t backOnGridAt;  // the first clock after 50 on the grid again
    uint64_t stallsCaughtUp;
    uint64_t reanchors;
};

class LateClock : public testing::TestWithParam<LateClockCase> {};

TEST_P(LateClock, CatchesUpOnTheGridNeverCloserThanAQuarterPeriodOrPastTheLimitStartsANewGrid) {
    const LateClockCase& c = GetParam();
    const double clockTime = ClockTimeOf(120);
    const double periodNs = clockTime * 1e9;
    ClockRig rig;
    rig.midi().ArmPlayback(kTicksPerClock, 24, clockTime, 0, 0);
    rig.Start();
    rig.Fire(49);
    ASSERT_TRUE(rig.timers().FireNextLate(static_cast<int64_t>(c.lateNs)));
    rig.Fire(60);
    ASSERT_EQ(rig.Calls().size(), 111u);
    ExpectEveryClockOnceInOrder(rig);

    const auto calls = rig.Calls();
    const double firedAt50 = calls[50].atMs * kMs;
    EXPECT_NEAR(firedAt50, GridNs(clockTime, 50) + c.lateNs, 1.0) << "a late clock fires at once";
    // Past the limit the grid starts again where clock 50 fired.
    const double anchorNs = c.reanchors == 0 ? 0.0 : firedAt50 - GridNs(clockTime, 50);
    std::vector<double> gridNs;
    for (int64_t k = 51; k <= 110; ++k) gridNs.push_back(anchorNs + GridNs(clockTime, k));
    const auto expected = CatchUpModelNs(firedAt50, gridNs, std::vector<double>(gridNs.size(), periodNs));
    for (std::size_t k = 51; k < calls.size(); ++k) {
        EXPECT_NEAR(calls[k].atMs * kMs, expected[k - 50], 2.0) << "clock " << k;
        EXPECT_GE(calls[k].atMs * kMs - calls[k - 1].atMs * kMs, periodNs / 4.0 - 2.0) << "clock " << k;
        const bool onGrid = std::abs(calls[k].atMs * kMs - gridNs[k - 51]) <= 2.0;
        EXPECT_EQ(onGrid, k >= c.backOnGridAt) << "clock " << k;
    }
    const auto grid = rig.midi().GetChrono().GetGridStatistics();
    EXPECT_EQ(grid.reanchors, c.reanchors);
    EXPECT_EQ(grid.stallsCaughtUp, c.stallsCaughtUp);
    EXPECT_NEAR(static_cast<double>(grid.caughtUpNs), c.stallsCaughtUp > 0 ? c.lateNs : 0.0, 1.0);
    EXPECT_NEAR(static_cast<double>(grid.maxLatenessNs), c.lateNs, 1.0);
    if (c.backOnGridAt > 51) EXPECT_NEAR(static_cast<double>(grid.minSpacingNs), periodNs / 4.0, 1.0);
}

// A clock is 20.833 ms at 120 bpm; each clock of a catch-up gains three
// quarters of one, so n periods late is back on the grid after ceil(4n/3).
const LateClockCase kLateClockCases[] = {
    {"HalfAPeriod", 0.5 * 20'833'333.3, 51, 0, 0},
    {"JustUnderAPeriod", 20'833'333.3 - 1'000, 52, 0, 0},
    {"OnePeriod", 20'833'334, 52, 1, 0},
    {"ThreePeriods", 3 * 20'833'333.3, 54, 1, 0},
    {"TenPeriods", 10 * 20'833'333.3, 64, 1, 0},
    {"JustInsideTheLimit", 499 * kMs, 50 + 32, 1, 0},
    {"PastTheLimitStartsANewGrid", 500 * kMs + 1, 51, 0, 1},
};

INSTANTIATE_TEST_SUITE_P(Grid, LateClock, testing::ValuesIn(kLateClockCases),
                         [](const testing::TestParamInfo<LateClockCase>& info) { return info.param.name; });

// A tempo change that applies while the clock is still catching up starts
// its grid at the due time of the clock it applies to, not where that clock
// fired, and the catch-up goes on at the new period.
TEST(Grid, TempoChangeDuringACatchUpContinuesTheGridFromTheClockItAppliesTo) {
    const double oldTime = ClockTimeOf(120);
    const double newTime = ClockTimeOf(97);
    ClockRig rig;
    rig.midi().ArmPlayback(kTicksPerClock, 24, oldTime, 0, 0);
    rig.midi().SetClockTime(newTime, 100 * kTicksPerClock);
    rig.Start();
    rig.Fire(94);
    ASSERT_TRUE(rig.timers().FireNextLate(static_cast<int64_t>(10 * oldTime * 1e9)));  // clock 95
    rig.Fire(40);
    ExpectEveryClockOnceInOrder(rig);
    const auto calls = rig.Calls();
    ASSERT_EQ(calls.size(), 136u);

    std::vector<double> gridNs;
    std::vector<double> periodNs;
    for (int64_t k = 96; k <= 135; ++k) {
        gridNs.push_back(k <= 100 ? GridNs(oldTime, k) : GridNs(oldTime, 100) + GridNs(newTime, k - 100));
        periodNs.push_back((k <= 100 ? oldTime : newTime) * 1e9);
    }
    const auto expected = CatchUpModelNs(calls[95].atMs * kMs, gridNs, periodNs);
    ASSERT_GT(expected[5], gridNs[4] + 1000.0) << "clock 100 is still catching up";
    for (std::size_t k = 96; k < calls.size(); ++k) {
        EXPECT_NEAR(calls[k].atMs * kMs, expected[k - 95], 2.0) << "clock " << k;
    }
    EXPECT_NEAR(calls.back().atMs * kMs, gridNs.back(), 2.0) << "back on the new grid";
    EXPECT_EQ(rig.midi().GetChrono().GetGridStatistics().reanchors, 0u);
}

// A clock that fired late is followed by the next on the grid when that
// leaves a quarter period between them, else a quarter period after it:
// the grid is kept, no clock is skipped and none fires twice.
TEST(Grid, LatenessUnderAPeriodCatchesUpOneClockAtATime) {
    struct Case {
        int64_t lateNs;
        double clock2AtMs;
    };
    for (const Case& c : {Case{15 * kMs, 40.0}, Case{12 * kMs, 40.0}, Case{18 * kMs, 43.0}}) {
        ClockRig rig;
        rig.midi().ArmPlayback(kTicksPerClock, 24, 0.020, 0, 0);
        rig.Start();
        ASSERT_TRUE(rig.timers().FireNextLate(c.lateNs));  // clock 1, due at 20 ms
        rig.Fire(2);
        const auto calls = rig.Calls();
        ASSERT_EQ(calls.size(), 4u);
        EXPECT_EQ(calls[1].atMs * kMs, static_cast<double>(20 * kMs + c.lateNs));
        EXPECT_EQ(calls[2].atMs, c.clock2AtMs) << "clock 1 " << c.lateNs / kMs << " ms late";
        EXPECT_EQ(calls[3].atMs, 60.0) << "back on the grid";
    }
}

struct RestartCase {
    const char* name;
    bool caesura;  // else a disarm and a new arm
};

class Restart : public testing::TestWithParam<RestartCase> {};

TEST_P(Restart, EndsTheGridAndTheNextStartAnchorsAtItsOwnTime) {
    const RestartCase& c = GetParam();
    const double clockTime = ClockTimeOf(97);
    ClockRig rig;
    rig.midi().ArmPlayback(kTicksPerClock, 24, clockTime, 0, 0);
    if (c.caesura) rig.midi().SetCaesura(200, 0, 0);
    rig.Start();
    rig.Fire(9);
    if (!c.caesura) {
        rig.midi().DisarmPlayback();
        rig.Fire(1);  // the last expiry ends the chain
    }
    EXPECT_EQ(rig.timers().PendingCount(), 0u);
    EXPECT_EQ(rig.timers().BeginPeriodCount(), rig.timers().EndPeriodCount()) << "the timer period is given back";
    const std::size_t before = rig.timers().Requests().size();

    rig.clock()->Advance(3 * kSecond + 123'457);
    const int64_t restartNs = rig.clock()->NowNs() - kStart;
    if (!c.caesura) rig.midi().ArmPlayback(kTicksPerClock, 24, clockTime, 200, 0);
    rig.Start();
    rig.Fire(20);
    const auto calls = rig.Calls();
    ASSERT_EQ(calls.size(), 31u);
    EXPECT_EQ(calls[10].tick, 200u);
    EXPECT_EQ(calls[10].atMs * kMs, static_cast<double>(restartNs));
    const auto deadlines = rig.DeadlinesNs();
    for (std::size_t k = before; k < deadlines.size(); ++k) {
        EXPECT_NEAR(static_cast<double>(deadlines[k] - restartNs),
                    GridNs(clockTime, static_cast<int64_t>(k - before) + 1), 1.0);
    }
    const auto grid = rig.midi().GetChrono().GetGridStatistics();
    EXPECT_EQ(grid.reanchors, 0u) << "a start is not a stall";
    EXPECT_EQ(grid.maxLatenessNs, 0);
}

const RestartCase kRestartCases[] = {
    {"AfterACaesura", true},
    {"AfterADisarm", false},
};

INSTANTIATE_TEST_SUITE_P(Grid, Restart, testing::ValuesIn(kRestartCases),
                         [](const testing::TestParamInfo<RestartCase>& info) { return info.param.name; });

}  // namespace
