// Tempo and meter changes on a running clock: when they take effect, when
// they are ignored, and what is kept while the clock is disarmed. Scripted on
// the test timer service, whose timers fire exactly on time.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/midi/clock_test_support.h"

namespace {

using clock_test::ClockRig;
using clock_test::ConsoleCapture;

// Each clock lasts the clock time in force for it: a change for a later tick
// takes effect from the clock at that tick, one made for the clock's own tick
// (or for tick 0) from the clock being played.
//
// Armed at tick 400 with 20 ticks per clock, 24 clocks per click and a
// clock time of 25 ms (100 bpm) unless a case says otherwise.
constexpr uint32_t kArmTick = 400;
constexpr uint32_t kTicksPerClock = 20;

struct SchedulingCase {
    const char* name;
    std::function<void(StandardMidiClock&)> whileDisarmed;  // before ArmPlayback
    std::function<void(StandardMidiClock&)> afterArm;       // before the start
    uint32_t duringTick;                                     // in the per-clock call at this tick
    std::function<void(StandardMidiClock&)> during;
    int firings;                        // timers fired after the first clock
    std::vector<double> periods;        // from each due time to the next, in ms
    std::vector<double> beatsPerMinute; // of the first per-clock calls
    std::string warning;                // expected on the console; "" for none
};

void PrintTo(const SchedulingCase& c, std::ostream* out) { *out << c.name; }

std::vector<double> Repeat(double value, int count) { return std::vector<double>(count, value); }

std::vector<double> Join(std::vector<double> a, const std::vector<double>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class Scheduling : public testing::TestWithParam<SchedulingCase> {};

TEST_P(Scheduling, TakesEffectAtTheRightClock) {
    const SchedulingCase& c = GetParam();
    ConsoleCapture console;
    ClockRig rig;
    if (c.during) {
        rig.SetHook([&](uint32_t tick) {
            if (tick == c.duringTick) c.during(rig.midi());
        });
    }
    if (c.whileDisarmed) c.whileDisarmed(rig.midi());
    rig.midi().ArmPlayback(kTicksPerClock, 24, 0.025, kArmTick, 0);
    if (c.afterArm) c.afterArm(rig.midi());
    rig.Start();
    rig.Fire(c.firings);

    EXPECT_EQ(rig.PeriodsMs(), c.periods);
    const auto calls = rig.Calls();
    ASSERT_GE(calls.size(), c.beatsPerMinute.size());
    for (std::size_t i = 0; i < c.beatsPerMinute.size(); ++i) {
        EXPECT_NEAR(calls[i].beatsPerMinute, c.beatsPerMinute[i], 1e-9) << "call " << i << " at " << calls[i].tick;
    }
    // Timers fire on time: each clock comes exactly one period later.
    const auto periods = rig.PeriodsMs();
    for (std::size_t i = 1; i < calls.size() && i <= periods.size(); ++i) {
        EXPECT_DOUBLE_EQ(calls[i].atMs - calls[i - 1].atMs, periods[i - 1]) << "clock " << i;
    }
    if (c.warning.empty()) {
        EXPECT_EQ(console.Text().find("WARNING"), std::string::npos) << console.Text();
    } else {
        EXPECT_NE(console.Text().find(c.warning + "\n"), std::string::npos) << console.Text();
    }
}

const SchedulingCase kSchedulingCases[] = {
    {"ChangeAheadAppliesFromTheClockThatReachesIt",
     nullptr,
     [](StandardMidiClock& m) { m.SetClockTime(0.02, 480); },
     0,
     nullptr,
     4,
     {25, 25, 25, 25, 20},
     {100, 100, 100, 100, 125},
     ""},
    {"ChangeForATickThatHasPassedIsIgnoredWithAWarning",
     nullptr,
     nullptr,
     500,
     [](StandardMidiClock& m) { m.SetClockTime(0.02, 480); },
     6,
     Repeat(25, 7),
     {100, 100, 100, 100, 100, 100, 100},
     "WARNING: SetClockTime ignored. validAt=480, tickIndex=500"},
    {"ClocksPerClickPassedWarnsWithItsName",
     nullptr,
     nullptr,
     500,
     [](StandardMidiClock& m) { m.SetClocksPerClick(12, 480); },
     6,
     Repeat(25, 7),
     {100, 100, 100, 100, 100, 100, 100},
     "WARNING: SetClocksPerClick ignored. validAt=480, tickIndex=500"},
    {"TickIndexPassedWarnsWithItsName",
     nullptr,
     nullptr,
     500,
     [](StandardMidiClock& m) { m.SetTickIndex(2000, 0, 20, 12, 0.02, 480); },
     6,
     Repeat(25, 7),
     {},
     "WARNING: SetTickIndex ignored. validAt=480, tickIndex=500"},
    {"ClocksPerClickWhileDisarmedWaitsForTheNextArm",
     [](StandardMidiClock& m) {
         m.SetClocksPerClick(12, 0);
         EXPECT_FALSE(m.GetClockState().IsClocksPerClickSet());
     },
     nullptr,
     0,
     nullptr,
     1,
     {25, 25},
     {200, 200},
     ""},
    {"ClockTimeWhileDisarmedIsReplayedForItsTick",
     [](StandardMidiClock& m) { m.SetClockTime(0.02, 440); },
     nullptr,
     0,
     nullptr,
     3,
     {25, 25, 20, 20},
     {100, 100, 125, 125},
     ""},
    {"TickIndexWhileDisarmedDropsTheKeptChanges",
     [](StandardMidiClock& m) {
         m.SetClocksPerClick(12, 0);
         m.SetClockTime(0.02, 0);
         m.SetTickIndex(0, 0, 20, 12, 0.02, 0);
     },
     nullptr,
     0,
     nullptr,
     2,
     {25, 25, 25},
     {100, 100, 100},
     ""},
    {"ValidAtZeroAppliesAtOnce",
     nullptr,
     nullptr,
     440,
     [](StandardMidiClock& m) { m.SetClockTime(0.02, 0); },
     3,
     {25, 25, 20, 20},
     {100, 100, 100, 125},
     ""},
    // The position tracker reports a change at the tick it advanced to,
    // which is the clock's own tick: it must not wait for that tick again.
    {"ChangeForTheCurrentTickAppliesAtOnce",
     nullptr,
     [](StandardMidiClock& m) { m.SetClockTime(0.02, kArmTick); },
     0,
     nullptr,
     2,
     {20, 20, 20},
     {125, 125, 125},
     ""},
    {"ChangeForTheCurrentTickFromThePerClockCall",
     nullptr,
     nullptr,
     440,
     [](StandardMidiClock& m) {
         m.SetClockTime(0.02, 440);
         m.SetClocksPerClick(12, 440);
     },
     3,
     {25, 25, 20, 20},
     {100, 100, 100, 250},
     ""},
    // A change between two clocks takes effect at the first clock after it.
    {"ChangeBetweenClocksAppliesAtTheNextClock",
     nullptr,
     [](StandardMidiClock& m) { m.SetClockTime(0.02, 470); },
     0,
     nullptr,
     4,
     {25, 25, 25, 25, 20},
     {100, 100, 100, 100, 125},
     ""},
    {"SeveralDueChangesApplyInTickOrder",
     nullptr,
     [](StandardMidiClock& m) {
         m.SetClockTime(0.02, 470);
         m.SetClockTime(0.03, 465);
         m.SetClocksPerClick(12, 475);
     },
     0,
     nullptr,
     4,
     {25, 25, 25, 25, 20},
     {100, 100, 100, 100, 250},
     ""},
    {"ChangesForOneTickMerge",
     nullptr,
     [](StandardMidiClock& m) {
         m.SetClockTime(0.02, 460);
         m.SetClocksPerClick(12, 460);
     },
     0,
     nullptr,
     3,
     {25, 25, 25, 20},
     {100, 100, 100, 250},
     ""},
    // A change at the first clocks of a start, or a slower tempo held for
    // longer than the old correction window, keeps its period.
    {"ChangeAtTheSecondClockKeepsItsPeriod",
     nullptr,
     [](StandardMidiClock& m) { m.SetClockTime(0.02, 420); },
     0,
     nullptr,
     40,
     Join({25}, Repeat(20, 40)),
     {100, 125},
     ""},
    {"SlowerTempoKeepsItsPeriodPastTheCorrectionWindow",
     nullptr,
     [](StandardMidiClock& m) { m.SetClockTime(0.03, 480); },
     0,
     nullptr,
     60,
     Join({25, 25, 25, 25}, Repeat(30, 57)),
     {},
     ""},
};

INSTANTIATE_TEST_SUITE_P(Clock, Scheduling, testing::ValuesIn(kSchedulingCases),
                         [](const testing::TestParamInfo<SchedulingCase>& info) { return info.param.name; });

TEST(Scheduling, SetTicksPerClockAppliesAtOnce) {
    ClockRig rig;
    rig.midi().ArmPlayback(kTicksPerClock, 24, 0.025, kArmTick, 0);
    rig.midi().SetTicksPerClock(10);
    rig.Start();
    rig.Fire(2);
    EXPECT_EQ(rig.Ticks(), (std::vector<uint32_t>{400, 410, 420}));
}

TEST(Scheduling, TickIndexChangeMovesTheClockWhenReached) {
    ClockRig rig;
    rig.midi().ArmPlayback(kTicksPerClock, 24, 0.025, kArmTick, 0);
    rig.midi().SetTickIndex(2000, 5, 40, 12, 0.02, 440);
    rig.Start();
    rig.Fire(3);
    EXPECT_EQ(rig.Ticks(), (std::vector<uint32_t>{400, 420, 2000, 2040}));
    EXPECT_EQ(rig.PeriodsMs(), (std::vector<double>{25, 25, 20, 20}));
    EXPECT_EQ(rig.midi().GetClockState().GetClockNumber(), 7);
}

TEST(Scheduling, ArmForgetsPendingChanges) {
    ClockRig rig;
    rig.midi().ArmPlayback(kTicksPerClock, 24, 0.025, kArmTick, 0);
    rig.midi().SetClockTime(0.02, 480);
    rig.midi().ArmPlayback(kTicksPerClock, 24, 0.025, kArmTick, 0);
    rig.Start();
    rig.Fire(5);
    EXPECT_EQ(rig.PeriodsMs(), Repeat(25, 6));
}

TEST(Scheduling, ConductorOperationsAreNotOffered) {
    ClockRig rig;
    try {
        rig.midi().ConductBeat();
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Not implemented");
    }
    try {
        rig.midi().SetDownbeatTimerCallback(nullptr, nullptr);
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Not implemented.");
    }
    try {
        rig.midi().SetConductorClickTimerCallback(nullptr, nullptr);
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Not implemented.");
    }
}

}  // namespace
