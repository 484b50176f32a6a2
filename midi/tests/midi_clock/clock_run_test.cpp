// Starting, stopping and ending the running clock: caesuras, disarming, the
// clock thread and the timer chain, the first deadline, failures to
// schedule, and destruction while the clock runs.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "midi/Sources/midi_errors.h"
#include "midi/Sources/platform/thread_timer_service.h"
#include "tests/support/midi/clock_test_support.h"

namespace {

using clock_test::ClockRig;
using clock_test::ConsoleCapture;
using clock_test::CountOf;
using clock_test::ExceptionLog;
using clock_test::kMs;

TEST(ClockRun, FirstClockRunsOnTheClockThreadAndLaterOnesOnTheTimer) {
    ClockRig rig;
    std::vector<std::thread::id> threads;
    rig.SetHook([&](uint32_t) { threads.push_back(std::this_thread::get_id()); });
    rig.midi().ArmPlayback(20, 24, 0.025, 0, 0);
    EXPECT_TRUE(rig.midi().GetPlaybackIsArmed());
    EXPECT_TRUE(rig.Calls().empty()) << "arming does not start the clock";
    rig.Start();
    rig.Fire(2);
    ASSERT_EQ(threads.size(), 3u);
    EXPECT_NE(threads[0], std::this_thread::get_id());
    EXPECT_EQ(threads[1], std::this_thread::get_id());  // the test service fires here
    EXPECT_EQ(rig.Ticks(), (std::vector<uint32_t>{0, 20, 40}));
    EXPECT_EQ(rig.timers().BeginPeriodCount(), 1);
    EXPECT_EQ(rig.timers().EndPeriodCount(), 0);
    EXPECT_EQ(rig.timers().PendingCount(), 1u);
}

struct CaesuraCase {
    const char* name;
    uint32_t caesura;
    uint32_t stopsAt;
};

class Caesura : public testing::TestWithParam<CaesuraCase> {};

TEST_P(Caesura, StopsInFrontOfItAndContinuousModeGoesOn) {
    const CaesuraCase& c = GetParam();
    ConsoleCapture console;
    ClockRig rig;
    rig.midi().ArmPlayback(20, 24, 0.025, 580, 0);
    rig.midi().SetCaesura(c.caesura, 0.03, 12);
    uint32_t tick = 0;
    double clockTime = 0;
    int clocksPerClick = 0;
    ASSERT_TRUE(rig.midi().GetCaesura(&tick, &clockTime, &clocksPerClick));
    EXPECT_EQ(tick, c.caesura);
    EXPECT_DOUBLE_EQ(clockTime, 0.03);
    EXPECT_EQ(clocksPerClick, 12);

    rig.Start();
    EXPECT_EQ(rig.Ticks(), (std::vector<uint32_t>{580}));
    EXPECT_TRUE(rig.timers().Requests().empty()) << "no timer after the caesura";
    EXPECT_EQ(rig.timers().EndPeriodCount(), 1);
    EXPECT_TRUE(rig.midi().GetPlaybackIsArmed());
    EXPECT_EQ(rig.midi().GetClockState().GetTickIndex(), c.stopsAt);
    EXPECT_FALSE(rig.midi().GetCaesura(nullptr, nullptr, nullptr));

    rig.Start();
    rig.Fire(1);
    EXPECT_EQ(rig.Ticks(), (std::vector<uint32_t>{580, c.stopsAt, c.stopsAt + 20}));
    EXPECT_EQ(rig.timers().BeginPeriodCount(), 2);
    EXPECT_EQ(console.Text(), "");
}

const CaesuraCase kCaesuraCases[] = {
    {"OnTheClockGrid", 600, 600},
    // Between two clocks: the clock stops at the first clock past it rather
    // than running through it.
    {"BetweenClocks", 590, 600},
};

INSTANTIATE_TEST_SUITE_P(ClockRun, Caesura, testing::ValuesIn(kCaesuraCases),
                         [](const testing::TestParamInfo<CaesuraCase>& info) { return info.param.name; });

TEST(ClockRun, CaesuraAtOrBehindTheClockIsIgnoredWithAWarning) {
    ConsoleCapture console;
    ClockRig rig;
    rig.midi().ArmPlayback(20, 24, 0.025, 580, 0);
    rig.midi().SetCaesura(580, 0, 0);
    rig.midi().SetCaesura(500, 0, 0);
    EXPECT_FALSE(rig.midi().GetCaesura(nullptr, nullptr, nullptr));
    EXPECT_EQ(console.Text(),
              "WARNING: Ignored caesura. caesuraTickIndex = 580, clockState_.GetTickIndex() = 580\n"
              "WARNING: Ignored caesura. caesuraTickIndex = 500, clockState_.GetTickIndex() = 580\n");
    rig.Start();
    rig.Fire(3);
    EXPECT_EQ(rig.Ticks(), (std::vector<uint32_t>{580, 600, 620, 640}));
}

TEST(ClockRun, DisarmEndsTheChainAtTheNextExpiry) {
    ClockRig rig;
    rig.midi().ArmPlayback(20, 24, 0.025, 0, 0);
    rig.midi().SetClockTime(0.02, 100);
    rig.midi().SetCaesura(200, 0, 0);
    rig.Start();
    rig.Fire(1);
    rig.midi().DisarmPlayback();
    EXPECT_FALSE(rig.midi().GetPlaybackIsArmed());
    EXPECT_FALSE(rig.midi().GetCaesura(nullptr, nullptr, nullptr));
    rig.Fire(1);
    EXPECT_EQ(rig.Ticks(), (std::vector<uint32_t>{0, 20})) << "the expiry calls no per-clock callback";
    EXPECT_EQ(rig.timers().PendingCount(), 0u);
    EXPECT_EQ(rig.timers().EndPeriodCount(), 1);

    // Disarming again drops what was kept for the next arm.
    rig.midi().SetClocksPerClick(12, 0);
    rig.midi().SetClockTime(0.02, 0);
    rig.midi().DisarmPlayback();
    rig.midi().ArmPlayback(20, 24, 0.025, 0, 0);
    rig.Start();
    EXPECT_DOUBLE_EQ(rig.Calls().back().beatsPerMinute, 100.0);
    EXPECT_EQ(rig.DeadlinesNs().back(), static_cast<int64_t>(rig.Calls().back().atMs) * kMs + 25 * kMs);
}

TEST(ClockRun, DisarmDuringThePerClockCallEndsTheChainAtOnce) {
    ClockRig rig;
    rig.SetHook([&](uint32_t tick) {
        if (tick == 40) rig.midi().DisarmPlayback();
    });
    rig.midi().ArmPlayback(20, 24, 0.025, 0, 0);
    rig.Start();
    rig.Fire(2);
    EXPECT_FALSE(rig.timers().FireNext());
    EXPECT_EQ(rig.Ticks(), (std::vector<uint32_t>{0, 20, 40}));
    EXPECT_EQ(rig.timers().EndPeriodCount(), 1);
}

// The engine disarms and re-arms to move playback; a timer of the old run
// that is still pending must not carry on next to the new run's chain.
TEST(ClockRun, TimerOfARunBeforeADisarmDoesNotJoinTheNextRun) {
    ClockRig rig;
    rig.midi().ArmPlayback(20, 24, 0.025, 0, 0);
    rig.Start();
    rig.midi().DisarmPlayback();
    rig.midi().ArmPlayback(20, 24, 0.025, 1000, 0);
    rig.Start();
    EXPECT_EQ(rig.timers().PendingCount(), 2u);
    rig.Fire(1);  // the old run's timer
    EXPECT_EQ(rig.Ticks(), (std::vector<uint32_t>{0, 1000}));
    rig.Fire(3);
    EXPECT_EQ(rig.Ticks(), (std::vector<uint32_t>{0, 1000, 1020, 1040, 1060}));
    EXPECT_EQ(rig.timers().PendingCount(), 1u) << "one chain";
    EXPECT_EQ(rig.timers().BeginPeriodCount() - rig.timers().EndPeriodCount(), 1);
}

// A start asked for before the clock thread waits is kept until it does.
TEST(ClockRun, StartRightAfterConstructionIsNotLost) {
    for (int i = 0; i < 50; ++i) {
        ClockRig rig;
        rig.midi().ArmPlayback(20, 24, 0.025, 0, 0);
        rig.Start();
        ASSERT_EQ(rig.Ticks(), (std::vector<uint32_t>{0})) << "round " << i;
    }
}

struct FirstDeadlineCase {
    const char* name;
    double clockTime;
    int64_t spentInClockNs;  // how long the per-clock call takes
    int64_t dueAfterNs;      // the second clock's deadline after the first clock
};

class FirstDeadline : public testing::TestWithParam<FirstDeadlineCase> {};

// The deadline is absolute: the time spent in the clock does not move it
// (unless it leaves less than a quarter period), and a clock time that is
// not a whole number of milliseconds is kept.
TEST_P(FirstDeadline, IsOneClockTimeAfterTheFirstClockWhateverItTook) {
    const FirstDeadlineCase& c = GetParam();
    ClockRig rig;
    rig.SetHook([&](uint32_t) { rig.clock()->Advance(c.spentInClockNs); });
    rig.midi().ArmPlayback(20, 24, c.clockTime, 0, 0);
    rig.Start();
    const auto requests = rig.timers().Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].absolute);
    EXPECT_EQ(requests[0].deadlineNs - clock_test::kStart, c.dueAfterNs);
    rig.Fire(1);
    EXPECT_EQ(rig.Ticks(), (std::vector<uint32_t>{0, 20}));
}

const FirstDeadlineCase kFirstDeadlineCases[] = {
    {"FractionOfAMillisecondIsKept", 1.0 / 48, 0, 20'833'333},
    {"TimeSpentIsNotAdded", 0.025, 3 * kMs + kMs / 2, 25 * kMs},
    {"BelowOneMillisecond", 0.0005, 0, 500'000},
    // A clock time that is no rate at all ticks at the shortest period.
    {"Zero", 0.0, 0, 100'000},
    {"Negative", -0.02, 0, 100'000},
    {"NotANumber", std::nan(""), 0, 100'000},
    // Already due when it is set: a quarter period after the clock's work
    // ends, never at once; the grid is kept for the clocks after it.
    {"ClockTookLongerThanItsPeriod", 0.02, 30 * kMs, 35 * kMs},
};

INSTANTIATE_TEST_SUITE_P(ClockRun, FirstDeadline, testing::ValuesIn(kFirstDeadlineCases),
                         [](const testing::TestParamInfo<FirstDeadlineCase>& info) { return info.param.name; });

struct StartMomentCase {
    const char* name;
    int64_t momentAfterNs;  // the start's moment for its first clock, after the start (0: none)
    int64_t firesAfterNs;   // when the first clock runs
    int64_t dueAfterNs;     // the second clock's deadline
};

class StartMoment : public testing::TestWithParam<StartMomentCase> {};

// Two machines that start one run at one moment keep in step: the first
// clock waits for the moment, and one that runs a little after it keeps the
// grid there, so the clocks after it catch up. A moment long past or far
// ahead is no moment the music can keep to: the clock starts when it runs.
TEST_P(StartMoment, FirstClockKeepsToTheMomentOfItsStart) {
    const StartMomentCase& c = GetParam();
    ClockRig rig;
    rig.midi().ArmPlayback(20, 24, 0.02, 0, 0);
    const uint64_t calls = rig.timers().CallCount();
    const int64_t moment = c.momentAfterNs == 0 ? 0 : clock_test::kStart + c.momentAfterNs;
    rig.midi().ContinuousModeFrom(moment);
    if (c.firesAfterNs > 0) {
        ASSERT_TRUE(rig.clock()->WaitForSleepers(1));
        EXPECT_TRUE(rig.Calls().empty()) << "the first clock ran before its moment";
        rig.clock()->Advance(c.firesAfterNs);
    }
    ASSERT_TRUE(rig.timers().WaitForCalls(calls + 2)) << "the first clock did not run";
    ASSERT_EQ(rig.Calls().size(), 1u);
    EXPECT_DOUBLE_EQ(rig.Calls()[0].atMs, static_cast<double>(c.firesAfterNs) / kMs);
    ASSERT_EQ(rig.DeadlinesNs().size(), 1u);
    EXPECT_EQ(rig.DeadlinesNs()[0], c.dueAfterNs);
}

const StartMomentCase kStartMomentCases[] = {
    {"None", 0, 0, 20 * kMs},
    {"Ahead", 7 * kMs, 7 * kMs, 27 * kMs},
    {"JustPast", -6 * kMs, 0, 14 * kMs},
    {"PastTheCatchUpLimit", -StandardMidiClockImpl::kStartCatchUpLimitNs - kMs, 0, 20 * kMs},
    {"BeyondTheWaitLimit", StandardMidiClockImpl::kStartWaitLimitNs + kMs, 0, 20 * kMs},
};

INSTANTIATE_TEST_SUITE_P(ClockRun, StartMoment, testing::ValuesIn(kStartMomentCases),
                         [](const testing::TestParamInfo<StartMomentCase>& info) { return info.param.name; });

TEST(ClockRun, ANewStartReplacesOneThatWaitsForItsMoment) {
    ClockRig rig;
    rig.midi().ArmPlayback(20, 24, 0.02, 0, 0);
    const uint64_t calls = rig.timers().CallCount();
    rig.midi().ContinuousModeFrom(clock_test::kStart + 500 * kMs);
    ASSERT_TRUE(rig.clock()->WaitForSleepers(1));
    rig.midi().DisarmPlayback();
    rig.midi().ArmPlayback(20, 24, 0.02, 960, 0);
    rig.midi().ContinuousMode();
    ASSERT_TRUE(rig.timers().WaitForCalls(calls + 2)) << "the new start did not run";
    EXPECT_EQ(rig.Ticks(), (std::vector<uint32_t>{960}));
    EXPECT_EQ(rig.DeadlinesNs(), (std::vector<int64_t>{20 * kMs}));
}

TEST(ClockRun, FailedScheduleThrowsZarnMidiErrorNamingTheSourceAndTheCall) {
    ConsoleCapture console;
    ClockRig rig;
    rig.timers().SetScheduleFails(true);
    rig.midi().ArmPlayback(20, 24, 0.025, 0, 0);
    try {
        rig.midi().DoTimerCallback();
        FAIL() << "no error";
    } catch (const ZarnMidiError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("standard_midi_clock_impl.cpp line "), std::string::npos) << what;
        EXPECT_NE(what.find("timeSetEvent"), std::string::npos) << what;
        EXPECT_EQ(console.Text(), "[ERROR] " + what + "\n");
    }
}

TEST(ClockRun, FailedScheduleOnTheClockThreadIsReportedAndTheNextStartWorks) {
    ExceptionLog log;
    ConsoleCapture console;
    ClockRig rig;
    rig.timers().SetScheduleFails(true);
    rig.midi().ArmPlayback(20, 24, 0.025, 0, 0);
    const uint64_t calls = rig.timers().CallCount();
    rig.midi().ContinuousMode();
    // BeginPeriod, the refused ScheduleOnce, EndPeriod.
    ASSERT_TRUE(rig.timers().WaitForCalls(calls + 3));
    EXPECT_EQ(rig.timers().EndPeriodCount(), 1);

    rig.timers().SetScheduleFails(false);
    rig.Start();  // the thread survived the failure and takes the next start
    EXPECT_EQ(rig.timers().PendingCount(), 1u);
    EXPECT_EQ(rig.Ticks(), (std::vector<uint32_t>{0, 20}));
    EXPECT_EQ(CountOf(console.Text(), "[ERROR] "), 1u);
    rig.Destroy();
    EXPECT_NE(log.Text().find("timeSetEvent"), std::string::npos) << log.Text();
}

TEST(ClockRun, FailedScheduleOnTheTimerThreadIsReportedAndEndsTheChain) {
    ExceptionLog log;
    ConsoleCapture console;
    ClockRig rig;
    rig.midi().ArmPlayback(20, 24, 0.025, 0, 0);
    rig.Start();
    rig.timers().SetScheduleFails(true);
    rig.Fire(1);  // reported, not thrown
    EXPECT_EQ(rig.timers().PendingCount(), 0u);
    EXPECT_EQ(rig.timers().EndPeriodCount(), 1);
    EXPECT_NE(log.Text().find("timeSetEvent"), std::string::npos) << log.Text();
}

TEST(ClockRun, RefusedTimerResolutionIsPrintedAndTheClockRuns) {
    ConsoleCapture console;
    ClockRig rig;
    rig.timers().SetBeginPeriodFails(true);
    rig.midi().ArmPlayback(20, 24, 0.025, 0, 0);
    rig.Start();
    rig.Fire(1);
    EXPECT_EQ(rig.Ticks(), (std::vector<uint32_t>{0, 20}));
    EXPECT_EQ(console.Text(), "timeBeginPeriod(1) failed.\n");
    rig.midi().DisarmPlayback();
    rig.Fire(1);
    EXPECT_EQ(rig.timers().EndPeriodCount(), 0) << "no period to give back";
}

TEST(ClockRun, PerClockCallbackFailureIsReportedAndEndsTheChain) {
    ExceptionLog log;
    ClockRig rig;
    rig.SetHook([](uint32_t tick) {
        if (tick == 20) throw std::runtime_error("output failed at 20");
    });
    rig.midi().ArmPlayback(20, 24, 0.025, 0, 0);
    rig.Start();
    rig.Fire(1);
    EXPECT_EQ(rig.timers().PendingCount(), 0u);
    EXPECT_EQ(rig.timers().EndPeriodCount(), 1);
    EXPECT_NE(log.Text().find("output failed at 20"), std::string::npos) << log.Text();
}

TEST(ClockRun, DestroyingARunningClockCancelsItsTimerAndGivesThePeriodBack) {
    ClockRig rig;
    rig.midi().ArmPlayback(20, 24, 0.025, 0, 0);
    rig.Start();
    rig.Fire(2);
    ASSERT_EQ(rig.timers().PendingCount(), 1u);
    rig.Destroy();
    EXPECT_EQ(rig.timers().PendingCount(), 0u);
    EXPECT_FALSE(rig.timers().FireNext());
    EXPECT_EQ(rig.timers().BeginPeriodCount(), rig.timers().EndPeriodCount());
}

// On the real timer thread: destruction waits for the clock in progress,
// and nothing reaches the clock afterwards.
TEST(ClockRun, DestructionWaitsForAClockInProgressOnTheTimerThread) {
    clock_test::InstalledClock clock;
    auto timers = std::make_shared<midi_platform::ThreadTimerService>();
    auto midi = std::make_unique<StandardMidiClockImpl>(timers);

    std::mutex mutex;
    std::condition_variable changed;
    int clocks = 0;
    bool release = false;
    std::atomic<int> order{0};
    int callbackEnded = 0;
    midi->SetMidiClockCallback([&](double) {
        std::unique_lock lock(mutex);
        ++clocks;
        changed.notify_all();
        if (clocks == 2) {
            changed.wait(lock, [&] { return release; });
            callbackEnded = ++order;
        }
    });
    midi->ArmPlayback(20, 24, 0.025, 0, 0);
    midi->ContinuousMode();
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return clocks == 1; }));
    }
    ASSERT_TRUE(clock->WaitForSleepers(1));  // the timer thread waits for the second clock
    clock->Advance(25 * kMs);
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return clocks == 2; }));
    }
    auto destroyed = std::async(std::launch::async, [&] {
        midi.reset();
        return ++order;
    });
    {
        std::lock_guard lock(mutex);
        release = true;
    }
    changed.notify_all();
    const int destroyedAt = destroyed.get();
    EXPECT_LT(callbackEnded, destroyedAt);
    clock->Advance(1000 * kMs);  // any timer left would fire now
    timers.reset();              // joins the timer thread
    EXPECT_EQ(clocks, 2);
}

}  // namespace
