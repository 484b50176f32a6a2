// Delayed downbeat notifications on the manual clock: each tick reaches the
// callback at its signal time plus the delay, whatever else is queued.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <future>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "midi/Sources/clocks/delayed_gui.h"
#include "tests/support/midi/clock_test_support.h"

namespace {

using clock_test::ConsoleCapture;
using clock_test::ExceptionLog;
using clock_test::InstalledClock;
using clock_test::kMs;

// The defaulted equality compares the times as exact doubles, so an expected list must hold the
// very values that ElapsedMs returns.
struct Delivery {
    unsigned tick;
    double atMs;  // since the start of the manual clock
    bool operator==(const Delivery&) const = default;
};

// googletest finds this by argument-dependent lookup, so a failed comparison prints entries such
// as 480@320ms instead of raw bytes.
void PrintTo(const Delivery& d, std::ostream* out) { *out << d.tick << "@" << d.atMs << "ms"; }

// A DelayedGui whose callback records each tick with the manual clock's time.
class GuiRig {
public:
    // The callback captures this, so the rig has to stay at one address for as long as its
    // DelayedGui lives.
    GuiRig(InstalledClock& clock, double delay)
        : clock_(clock), gui_([this](unsigned tick) { OnTick(tick); }, delay) {}

    DelayedGui& gui() { return gui_; }

    // Returns a copy taken under the lock, because a callback may append to the list while the
    // test reads it.
    std::vector<Delivery> Deliveries() {
        std::lock_guard lock(mutex_);
        return deliveries_;
    }
    // The ten seconds are real time, not manual clock time, and only bound a failing test. More
    // deliveries than count also satisfy it, so tests compare the whole list afterwards.
    bool WaitForDeliveries(std::size_t count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return deliveries_.size() >= count; });
    }
    void SetThrowAt(unsigned tick) { throwAt_ = tick; }

private:
    // The tick is recorded and announced before the throw, so WaitForDeliveries counts a failing
    // callback's tick too.
    void OnTick(unsigned tick) {
        {
            std::lock_guard lock(mutex_);
            deliveries_.push_back({tick, clock_.ElapsedMs()});
        }
        changed_.notify_all();
        if (tick == throwAt_) throw std::runtime_error("downbeat callback failed");
    }

    InstalledClock& clock_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Delivery> deliveries_;
    // The default matches no tick used in these tests, so nothing throws until SetThrowAt. Atomic
    // because the test sets it while the callback may read it on another thread.
    std::atomic<unsigned> throwAt_{~0u};
    // Members are destroyed in reverse order, so gui_ goes while the mutex, the condition variable
    // and the list that OnTick uses still exist.
    DelayedGui gui_;  // last: its thread calls OnTick
};

// Moves the clock to atMs (since the start) and waits until every thread
// that waits on the clock has looked at the new time.
void AdvanceTo(InstalledClock& clock, double atMs, std::size_t sleepers = 0) {
    clock->Set(clock_test::kStart + static_cast<int64_t>(atMs * kMs));
    // Pass no sleepers when the new time makes a tick due, and use WaitForDeliveries instead. A
    // failed ASSERT here leaves only this helper; the calling test runs on.
    if (sleepers > 0) {
        ASSERT_TRUE(clock->WaitForSleepers(sleepers));
    }
}

TEST(DelayedGui, TickArrivesOneDelayAfterItsSignal) {
    InstalledClock clock;
    GuiRig rig(clock, 0.22);
    AdvanceTo(clock, 100);
    rig.gui().SignalDelayedCallback(480);
    EXPECT_TRUE(rig.gui().HasScheduledCallbacks());
    ASSERT_TRUE(clock->WaitForSleepers(1));
    // Signalled at 100 ms with a delay of 220 ms, the tick is due at 320 ms, so one millisecond
    // earlier the thread must look and go back to waiting.
    AdvanceTo(clock, 319, 1);
    EXPECT_TRUE(rig.Deliveries().empty());
    EXPECT_TRUE(rig.gui().HasScheduledCallbacks());
    AdvanceTo(clock, 320);
    ASSERT_TRUE(rig.WaitForDeliveries(1));
    EXPECT_EQ(rig.Deliveries(), (std::vector<Delivery>{{480, 320}}));
    // The delivery is recorded inside the callback, so this holds only if the tick leaves the
    // queue before its callback runs.
    EXPECT_FALSE(rig.gui().HasScheduledCallbacks());
}

struct StreamCase {
    const char* name;
    double delay;
    int64_t intervalMs;  // between signals
    int ticks;
};

class TickStream : public testing::TestWithParam<StreamCase> {};

// Clicks shorter than the delay: every tick still comes exactly one delay
// after its signal, so nothing piles up.
TEST_P(TickStream, EachTickIsDueAtItsSignalPlusTheDelay) {
    const StreamCase& c = GetParam();
    InstalledClock clock;
    GuiRig rig(clock, c.delay);
    // Every signal and every due time, in time order.
    std::multimap<int64_t, int> events;  // ms -> tick index, negative for a due time
    // A due time is stored as -1 - i rather than -i, so that tick index 0 gets a negative value
    // too. Rounding keeps a product such as 0.22 * 1000 from being cut to a millisecond less.
    for (int i = 0; i < c.ticks; ++i) {
        events.emplace(i * c.intervalMs, i);
        events.emplace(i * c.intervalMs + std::llround(c.delay * 1000), -1 - i);
    }
    std::vector<Delivery> expected;
    std::size_t delivered = 0;
    for (const auto& [atMs, what] : events) {
        AdvanceTo(clock, static_cast<double>(atMs));
        if (what >= 0) {
            rig.gui().SignalDelayedCallback(static_cast<unsigned>(what) * 24);
        } else {
            // Undoes the encoding: -3 is index 2, hence tick 48. Waiting here before the clock
            // moves on matters, because a late callback would record the next event's time.
            expected.push_back({static_cast<unsigned>(-1 - what) * 24, static_cast<double>(atMs)});
            ASSERT_TRUE(rig.WaitForDeliveries(++delivered)) << "tick " << (-1 - what);
        }
    }
    EXPECT_EQ(rig.Deliveries(), expected);
}

// In the last case four ticks are queued at once: those signalled at 0, 75, 150 and 225 ms all
// precede the first due time, 250 ms.
const StreamCase kStreamCases[] = {
    {"SignalsAtZeroPointOneApart", 0.22, 100, 3},  // delivered at 0.22, 0.32, 0.42
    {"EighthNotesAt200Bpm", 0.22, 150, 20},
    {"EighthNotesAt120Bpm", 0.22, 250, 10},
    {"SixteenthsAt200Bpm", 0.25, 75, 30},
};

INSTANTIATE_TEST_SUITE_P(DelayedGui, TickStream, testing::ValuesIn(kStreamCases),
                         [](const testing::TestParamInfo<StreamCase>& info) { return info.param.name; });

TEST(DelayedGui, TicksSignalledTogetherAreDeliveredTogetherInOrder) {
    InstalledClock clock;
    GuiRig rig(clock, 0.22);
    // The clock stands at 0 for all three signals, so they share the due time 220 ms and only
    // their order tells them apart.
    for (unsigned tick : {0u, 24u, 48u}) rig.gui().SignalDelayedCallback(tick);
    AdvanceTo(clock, 220);
    ASSERT_TRUE(rig.WaitForDeliveries(3));
    EXPECT_EQ(rig.Deliveries(), (std::vector<Delivery>{{0, 220}, {24, 220}, {48, 220}}));
}

TEST(DelayedGui, ResetDuringTheWaitMeansNoCallback) {
    InstalledClock clock;
    GuiRig rig(clock, 0.22);
    rig.gui().SignalDelayedCallback(480);
    ASSERT_TRUE(clock->WaitForSleepers(1));
    rig.gui().Reset();
    EXPECT_FALSE(rig.gui().HasScheduledCallbacks());
    AdvanceTo(clock, 100);
    rig.gui().SignalDelayedCallback(960);
    // Tick 960 is due at 320 ms, but the clock jumps straight to 500, and a delivery records the
    // clock's reading, not the due time. Tick 480 would have shown up here as well had Reset left
    // it queued.
    AdvanceTo(clock, 500);
    ASSERT_TRUE(rig.WaitForDeliveries(1));
    EXPECT_EQ(rig.Deliveries(), (std::vector<Delivery>{{960, 500}}));
}

TEST(DelayedGui, ZeroDelayDeliversAtOnce) {
    InstalledClock clock;
    GuiRig rig(clock, 0.0);
    EXPECT_DOUBLE_EQ(rig.gui().GetSecondsDelay(), 0.0);
    rig.gui().SignalDelayedCallback(7);
    ASSERT_TRUE(rig.WaitForDeliveries(1));
    EXPECT_EQ(rig.Deliveries(), (std::vector<Delivery>{{7, 0}}));
}

// A signal can come at any moment of the thread's loop; none may wait for a
// later signal to be delivered.
TEST(DelayedGui, NoSignalIsMissed) {
    InstalledClock clock;
    GuiRig rig(clock, 0.0);
    constexpr unsigned kTicks = 5000;
    // With no delay and a clock that stands still, only the signals themselves can wake the
    // thread. A lost wake-up at the end would leave ticks queued and the wait below would time
    // out.
    for (unsigned tick = 0; tick < kTicks; ++tick) rig.gui().SignalDelayedCallback(tick);
    ASSERT_TRUE(rig.WaitForDeliveries(kTicks));
    const auto deliveries = rig.Deliveries();
    for (unsigned tick = 0; tick < kTicks; ++tick) ASSERT_EQ(deliveries[tick].tick, tick);
}

TEST(DelayedGui, DelayLongerThanTheWaitLimitWarnsAndDelivers) {
    ConsoleCapture console;
    InstalledClock clock;
    GuiRig rig(clock, 3.0);
    rig.gui().SignalDelayedCallback(480);
    ASSERT_TRUE(clock->WaitForSleepers(1));
    // One wait lasts at most 2000 ms, so the tick due at 3000 is still pending at 1999 and
    // delivered at 2000, with the warning.
    AdvanceTo(clock, 1999, 1);
    EXPECT_TRUE(rig.Deliveries().empty());
    AdvanceTo(clock, 2000);
    ASSERT_TRUE(rig.WaitForDeliveries(1));
    EXPECT_EQ(rig.Deliveries(), (std::vector<Delivery>{{480, 2000}}));
    EXPECT_EQ(console.Text(), "WARNING: DelayedGui returned early with waitResult = 258\n");
}

TEST(DelayedGui, NewDelayAppliesToLaterSignals) {
    InstalledClock clock;
    GuiRig rig(clock, 0.22);
    rig.gui().SignalDelayedCallback(1);
    // The due time is fixed when a tick is signalled: tick 1 keeps 0 + 220 ms, while tick 2 gets
    // 150 + 100 = 250 ms.
    rig.gui().SetSecondsDelay(0.1);
    EXPECT_DOUBLE_EQ(rig.gui().GetSecondsDelay(), 0.1);
    AdvanceTo(clock, 150);
    rig.gui().SignalDelayedCallback(2);
    AdvanceTo(clock, 220);
    ASSERT_TRUE(rig.WaitForDeliveries(1));
    AdvanceTo(clock, 250);
    ASSERT_TRUE(rig.WaitForDeliveries(2));
    EXPECT_EQ(rig.Deliveries(), (std::vector<Delivery>{{1, 220}, {2, 250}}));
}

TEST(DelayedGui, TwoInstancesDoNotDisturbEachOther) {
    InstalledClock clock;
    GuiRig shortDelay(clock, 0.1);
    GuiRig longDelay(clock, 0.2);
    shortDelay.gui().SignalDelayedCallback(1);
    longDelay.gui().SignalDelayedCallback(2);
    ASSERT_TRUE(clock->WaitForSleepers(2));
    AdvanceTo(clock, 100);
    ASSERT_TRUE(shortDelay.WaitForDeliveries(1));
    ASSERT_TRUE(clock->WaitForSleepers(1));  // the other one looked and waits on
    EXPECT_TRUE(longDelay.Deliveries().empty());

    shortDelay.gui().SignalDelayedCallback(3);
    // Drops tick 2, due at 200 ms, from this instance only. Tick 4 is signalled at 100 ms and due
    // at 300, so the step to 200 delivers just tick 3, from the other instance.
    longDelay.gui().Reset();
    longDelay.gui().SignalDelayedCallback(4);
    AdvanceTo(clock, 200);
    ASSERT_TRUE(shortDelay.WaitForDeliveries(2));
    AdvanceTo(clock, 300);
    ASSERT_TRUE(longDelay.WaitForDeliveries(1));
    EXPECT_EQ(shortDelay.Deliveries(), (std::vector<Delivery>{{1, 100}, {3, 200}}));
    EXPECT_EQ(longDelay.Deliveries(), (std::vector<Delivery>{{4, 300}}));
}

TEST(DelayedGui, GetNextTickIndexTakesTheOldestTick) {
    InstalledClock clock;
    GuiRig rig(clock, 0.22);
    rig.gui().SignalDelayedCallback(5);
    rig.gui().SignalDelayedCallback(6);
    unsigned tick = 0;
    // Taking a tick also removes it from the queue, so tick 5 never reaches the callback; on an
    // empty queue the call returns false.
    ASSERT_TRUE(rig.gui().GetNextTickIndex(&tick));
    EXPECT_EQ(tick, 5u);
    AdvanceTo(clock, 220);
    ASSERT_TRUE(rig.WaitForDeliveries(1));
    EXPECT_EQ(rig.Deliveries(), (std::vector<Delivery>{{6, 220}}));
    EXPECT_FALSE(rig.gui().GetNextTickIndex(&tick));
}

TEST(DelayedGui, FailingCallbackIsReportedAndLaterTicksStillArrive) {
    ExceptionLog log;
    InstalledClock clock;
    GuiRig rig(clock, 0.0);
    rig.SetThrowAt(1);
    rig.gui().SignalDelayedCallback(1);
    rig.gui().SignalDelayedCallback(2);
    // Waiting for tick 2 shows that the thread outlived the exception, and also that the first
    // failure was dealt with before the log is read.
    ASSERT_TRUE(rig.WaitForDeliveries(2));
    EXPECT_NE(log.Text().find("downbeat callback failed"), std::string::npos) << log.Text();
}

// Destruction ends the wait at once: the manual clock never moves here, so a
// destructor that waited for the timer would never return.
TEST(DelayedGui, DestructionDuringAWaitCancelsIt) {
    InstalledClock clock;
    auto rig = std::make_unique<GuiRig>(clock, 0.22);
    rig->gui().SignalDelayedCallback(1);
    // Without this the rig could be destroyed before its thread began to wait, and the test would
    // not exercise the cancelling.
    ASSERT_TRUE(clock->WaitForSleepers(1));
    rig.reset();
    EXPECT_EQ(clock.ElapsedMs(), 0.0);
}

TEST(DelayedGui, DestructionWaitsForACallbackInProgress) {
    InstalledClock clock;
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false;
    bool release = false;
    // A shared counter ranks the two events: the callback's end should take 1 and the destructor's
    // return 2.
    std::atomic<int> order{0};
    int callbackEnded = 0;
    auto gui = std::make_unique<DelayedGui>(
        [&](unsigned) {
            std::unique_lock lock(mutex);
            entered = true;
            changed.notify_all();
            changed.wait(lock, [&] { return release; });
            callbackEnded = ++order;
        },
        0.0);
    gui->SignalDelayedCallback(1);
    gui->SignalDelayedCallback(2);  // dropped by the destruction
    {
        std::unique_lock lock(mutex);
        // The callback must be running before the destruction starts, otherwise tick 1 could be
        // dropped as well and nothing would be in progress.
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return entered; }));
    }
    // Destroyed on another thread because the destructor blocks until the callback ends, and the
    // callback ends only once this thread sets release.
    auto destroyed = std::async(std::launch::async, [&] {
        gui.reset();
        return ++order;
    });
    {
        std::lock_guard lock(mutex);
        // Set under the mutex, so the callback cannot miss the change between testing release and
        // going to sleep.
        release = true;
    }
    changed.notify_all();
    const int destroyedAt = destroyed.get();
    EXPECT_LT(callbackEnded, destroyedAt);
}

}  // namespace
