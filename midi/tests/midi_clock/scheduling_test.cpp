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
    std::vector<unsigned> delays;       // every timer request, in ms
    std::vector<double> beatsPerMinute; // of the first per-clock calls
    std::string warning;                // expected on the console; "" for none
};

void PrintTo(const SchedulingCase& c, std::ostream* out) { *out << c.name; }

std::vector<unsigned> Repeat(unsigned value, int count) { return std::vector<unsigned>(count, value); }

std::vector<unsigned> Join(std::vector<unsigned> a, const std::vector<unsigned>& b) {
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

    EXPECT_EQ(rig.Delays(), c.delays);
    const auto calls = rig.Calls();
    ASSERT_GE(calls.size(), c.beatsPerMinute.size());
    for (std::size_t i = 0; i < c.beatsPerMinute.size(); ++i) {
        EXPECT_NEAR(calls[i].beatsPerMinute, c.beatsPerMinute[i], 1e-9) << "call " << i << " at " << calls[i].tick;
    }
    // Timers fire on time: each clock comes exactly one recorded delay later.
    const auto requests = rig.timers().Requests();
    for (std::size_t i = 1; i < calls.size() && i <= requests.size(); ++i) {
        EXPECT_DOUBLE_EQ(calls[i].atMs - calls[i - 1].atMs, requests[i - 1].delayMs) << "clock " << i;
    }
    if (c.warning.empty()) {
        EXPECT_EQ(console.Text().find("WARNING"), std::string::npos) << console.Text();
    } else {
        EXPECT_NE(console.Text().find(c.warning + "\n"), std::string::npos) << console.Text();
    }
}

const SchedulingCase kSchedulingCases[] = {
    {"ChangeAheadAppliesWhenTheClockReachesItBeforeItsTimerIsSet",
     nullptr,
     [](StandardMidiClock& m) { m.SetClockTime(0.02, 480); },
     0,
     nullptr,
     4,
     {25, 25, 25, 20, 20},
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
     {25, 20, 20, 20},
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
     {25, 25, 25, 20, 20},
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
     {25, 25, 25, 20, 20},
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
     {25, 25, 20, 20},
     {100, 100, 100, 250},
     ""},
    // The chrono measures each clock against the period it was timed for, so
    // a change at the first clocks of a start does not become a correction.
    {"ChangeAtTheSecondClockKeepsItsPeriod",
     nullptr,
     [](StandardMidiClock& m) { m.SetClockTime(0.02, 420); },
     0,
     nullptr,
     40,
     Repeat(20, 41),
     {100, 125},
     ""},
    {"SlowerTempoKeepsItsPeriodPastTheCorrectionWindow",
     nullptr,
     [](StandardMidiClock& m) { m.SetClockTime(0.03, 480); },
     0,
     nullptr,
     60,
     Join({25, 25, 25}, Repeat(30, 58)),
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
    EXPECT_EQ(rig.Delays(), (std::vector<unsigned>{25, 20, 20, 20}));
    EXPECT_EQ(rig.midi().GetClockState().GetClockNumber(), 7);
}

TEST(Scheduling, ArmForgetsPendingChanges) {
    ClockRig rig;
    rig.midi().ArmPlayback(kTicksPerClock, 24, 0.025, kArmTick, 0);
    rig.midi().SetClockTime(0.02, 480);
    rig.midi().ArmPlayback(kTicksPerClock, 24, 0.025, kArmTick, 0);
    rig.Start();
    rig.Fire(5);
    EXPECT_EQ(rig.Delays(), Repeat(25, 6));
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
