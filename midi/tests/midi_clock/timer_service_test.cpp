// The platform timers under the clocks: the thread timer service and the
// delay timer, both on the manual clock, and the test timer service itself.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "kit/thread_names.h"
#include "midi/Sources/platform/delay_timer.h"
#include "midi/Sources/platform/thread_timer_service.h"
#include "tests/support/midi/clock_test_support.h"

namespace {

using clock_test::ExceptionLog;
using clock_test::InstalledClock;
using clock_test::kMs;
using midi_platform::DelayTimer;
using midi_platform::ThreadTimerService;
using midi_platform::TimerId;

// What the timers fired, in order, with the manual clock's time.
class Fired {
public:
    std::function<void()> Recorder(int label) {
        return [this, label] {
            std::lock_guard lock(mutex_);
            labels_.push_back(label);
            threads_.push_back(std::this_thread::get_id());
            changed_.notify_all();
        };
    }
    std::vector<int> Labels() {
        std::lock_guard lock(mutex_);
        return labels_;
    }
    std::vector<std::thread::id> Threads() {
        std::lock_guard lock(mutex_);
        return threads_;
    }
    bool WaitFor(std::size_t count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return labels_.size() >= count; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<int> labels_;
    std::vector<std::thread::id> threads_;
};

TEST(ThreadTimerService, FiresEachTimerAtItsDeadlineInDeadlineOrder) {
    InstalledClock clock;
    ThreadTimerService timers;
    Fired fired;
    EXPECT_NE(timers.ScheduleOnce(5, fired.Recorder(5)), 0u);
    EXPECT_NE(timers.ScheduleOnce(3, fired.Recorder(3)), 0u);
    EXPECT_NE(timers.ScheduleOnce(3, fired.Recorder(33)), 0u);  // same deadline: in the order set
    ASSERT_TRUE(clock->WaitForSleepers(1));
    clock->Advance(2 * kMs);
    ASSERT_TRUE(clock->WaitForSleepers(1));
    EXPECT_TRUE(fired.Labels().empty());
    clock->Advance(1 * kMs);
    ASSERT_TRUE(fired.WaitFor(2));
    ASSERT_TRUE(clock->WaitForSleepers(1));
    EXPECT_EQ(fired.Labels(), (std::vector<int>{3, 33}));
    clock->Advance(10 * kMs);  // late: fires at once
    ASSERT_TRUE(fired.WaitFor(3));
    EXPECT_EQ(fired.Labels(), (std::vector<int>{3, 33, 5}));
    const auto threads = fired.Threads();
    EXPECT_EQ(threads[0], threads[2]) << "one thread runs them all";
    EXPECT_EQ(kit::threadNames.GetName(threads[0]), "midi_timer");
}

// Absolute deadlines, with and without the polled last stretch (which a
// manual clock never polls: the thread sleeps as usual).
class ThreadTimerServiceAt : public testing::TestWithParam<int64_t> {};

TEST_P(ThreadTimerServiceAt, FiresAtTheDeadlineOnTheLayerClockAndAPassedOneAtOnce) {
    InstalledClock clock;
    ThreadTimerService timers(GetParam());
    Fired fired;
    const int64_t now = clock->NowNs();
    EXPECT_NE(timers.ScheduleAt(now + 5 * kMs + 300'000, fired.Recorder(5)), 0u);
    EXPECT_NE(timers.ScheduleAt(now + 3 * kMs, fired.Recorder(3)), 0u);
    EXPECT_NE(timers.ScheduleAt(now - 1 * kMs, fired.Recorder(-1)), 0u);
    EXPECT_EQ(timers.ScheduleAt(now, nullptr), 0u);
    ASSERT_TRUE(fired.WaitFor(1));
    ASSERT_TRUE(clock->WaitForSleepers(1));
    clock->Advance(3 * kMs);
    ASSERT_TRUE(fired.WaitFor(2));
    ASSERT_TRUE(clock->WaitForSleepers(1));
    clock->Advance(2 * kMs + 299'999);  // one nanosecond short
    ASSERT_TRUE(clock->WaitForSleepers(1));
    EXPECT_EQ(fired.Labels(), (std::vector<int>{-1, 3}));
    clock->Advance(1);
    ASSERT_TRUE(fired.WaitFor(3));
    EXPECT_EQ(fired.Labels(), (std::vector<int>{-1, 3, 5}));
}

INSTANTIATE_TEST_SUITE_P(ThreadTimerService, ThreadTimerServiceAt, testing::Values(int64_t{0}, int64_t{200'000}),
                         [](const testing::TestParamInfo<int64_t>& info) {
                             return info.param == 0 ? std::string("Sleeping") : std::string("PolledLastStretch");
                         });

// On the steady clock: the polled last stretch never fires early.
TEST(ThreadTimerService, PolledLastStretchIsNeverEarlyOnTheSteadyClock) {
    ThreadTimerService timers(200'000);
    std::promise<std::pair<int64_t, int64_t>> result;
    const int64_t deadline = midi_platform::NowNs() + 2 * kMs;
    timers.ScheduleAt(deadline, [&] { result.set_value({deadline, midi_platform::NowNs()}); });
    auto future = result.get_future();
    ASSERT_EQ(future.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    const auto [due, firedAt] = future.get();
    EXPECT_GE(firedAt, due);
}

TEST(ThreadTimerService, RefusesWhatATimerCannotBe) {
    ThreadTimerService timers;
    EXPECT_EQ(timers.ScheduleOnce(0, [] {}), 0u);
    EXPECT_EQ(timers.ScheduleOnce(5, nullptr), 0u);
    EXPECT_TRUE(timers.BeginPeriod(1));
    EXPECT_TRUE(timers.EndPeriod(1));
}

TEST(ThreadTimerService, CancelledTimerNeverFires) {
    InstalledClock clock;
    ThreadTimerService timers;
    Fired fired;
    const TimerId first = timers.ScheduleOnce(5, fired.Recorder(1));
    timers.ScheduleOnce(6, fired.Recorder(2));
    EXPECT_TRUE(timers.Cancel(first));
    EXPECT_FALSE(timers.Cancel(first));
    clock->Advance(10 * kMs);
    ASSERT_TRUE(fired.WaitFor(1));
    EXPECT_EQ(fired.Labels(), (std::vector<int>{2}));
    EXPECT_FALSE(timers.Cancel(0));
}

TEST(ThreadTimerService, CancelWaitsForTheCallbackInProgress) {
    InstalledClock clock;
    ThreadTimerService timers;
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false;
    bool release = false;
    std::atomic<int> order{0};
    int callbackEnded = 0;
    const TimerId id = timers.ScheduleOnce(1, [&] {
        std::unique_lock lock(mutex);
        entered = true;
        changed.notify_all();
        changed.wait(lock, [&] { return release; });
        callbackEnded = ++order;
    });
    clock->Advance(1 * kMs);
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return entered; }));
    }
    auto cancelled = std::async(std::launch::async, [&] {
        const bool wasPending = timers.Cancel(id);
        return std::make_pair(wasPending, ++order);
    });
    {
        std::lock_guard lock(mutex);
        release = true;
    }
    changed.notify_all();
    const auto [wasPending, cancelReturned] = cancelled.get();
    EXPECT_FALSE(wasPending);
    EXPECT_LT(callbackEnded, cancelReturned);
}

TEST(ThreadTimerService, CancelFromItsOwnCallbackReturnsAtOnce) {
    InstalledClock clock;
    ThreadTimerService timers;
    std::promise<bool> result;
    TimerId id = 0;
    std::mutex idMutex;
    {
        std::lock_guard lock(idMutex);
        id = timers.ScheduleOnce(1, [&] {
            std::lock_guard guard(idMutex);
            result.set_value(timers.Cancel(id));
        });
    }
    clock->Advance(1 * kMs);
    auto future = result.get_future();
    ASSERT_EQ(future.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_FALSE(future.get());
}

TEST(ThreadTimerService, FailingCallbackIsReportedAndTheNextOneRuns) {
    ExceptionLog log;
    InstalledClock clock;
    ThreadTimerService timers;
    Fired fired;
    timers.ScheduleOnce(1, [] { throw std::runtime_error("timer callback failed"); });
    timers.ScheduleOnce(2, fired.Recorder(2));
    clock->Advance(2 * kMs);
    ASSERT_TRUE(fired.WaitFor(1));
    EXPECT_NE(log.Text().find("timer callback failed"), std::string::npos) << log.Text();
}

TEST(ThreadTimerService, DestructionDropsPendingTimers) {
    InstalledClock clock;
    Fired fired;
    {
        ThreadTimerService timers;
        timers.ScheduleOnce(1, fired.Recorder(1));
    }
    clock->Advance(5 * kMs);
    EXPECT_TRUE(fired.Labels().empty());
}

// The delay timer: Arm, then Wait on another thread, scripted on the clock.
struct DelayCase {
    const char* name;
    int64_t arm100ns;  // negative: not armed
    uint32_t timeoutMs;
    bool cancel;       // Cancel once the waiter sleeps
    int64_t firstStepMs;  // the waiter must still wait after this
    int64_t endsAtMs;     // the wait must end here
    int result;
};

class DelayTimerWait : public testing::TestWithParam<DelayCase> {};

TEST_P(DelayTimerWait, EndsWithItsResultAtItsTime) {
    const DelayCase& c = GetParam();
    InstalledClock clock;
    DelayTimer timer;
    if (c.arm100ns >= 0) timer.Arm(c.arm100ns);
    std::atomic<bool> done{false};
    auto waiter = std::async(std::launch::async, [&] {
        const int result = timer.Wait(c.timeoutMs);
        done = true;
        return std::make_pair(result, clock.ElapsedMs());
    });
    if (c.endsAtMs > 0 || c.cancel) {
        ASSERT_TRUE(clock->WaitForSleepers(1));
        if (c.firstStepMs > 0) {
            clock->Set(clock_test::kStart + c.firstStepMs * kMs);
            ASSERT_TRUE(clock->WaitForSleepers(1));
            EXPECT_FALSE(done);
        }
    }
    if (c.cancel) {
        timer.Cancel();
    } else {
        clock->Set(clock_test::kStart + c.endsAtMs * kMs);
    }
    const auto [result, atMs] = waiter.get();
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(atMs, static_cast<double>(c.endsAtMs));
}

const DelayCase kDelayCases[] = {
    {"FiresAfterItsDelay", 2'200'000, 2000, false, 219, 220, DelayTimer::kFired},
    {"TimesOutFirst", 30'000'000, 2000, false, 1999, 2000, DelayTimer::kTimedOut},
    {"UnarmedOnlyTimesOut", -1, 100, false, 99, 100, DelayTimer::kTimedOut},
    {"ZeroFiresAtOnce", 0, 2000, false, 0, 0, DelayTimer::kFired},
    {"CancelEndsTheWait", 2'200'000, 2000, true, 100, 100, DelayTimer::kCancelled},
    {"InfiniteWaitsForTheDelay", 50'000'000, DelayTimer::kInfinite, false, 4999, 5000, DelayTimer::kFired},
};

INSTANTIATE_TEST_SUITE_P(DelayTimer, DelayTimerWait, testing::ValuesIn(kDelayCases),
                         [](const testing::TestParamInfo<DelayCase>& info) { return info.param.name; });

TEST(DelayTimer, FiresOncePerArmAndACancelBeforeTheWaitIsKept) {
    InstalledClock clock;
    DelayTimer timer;
    timer.Arm(0);
    EXPECT_EQ(timer.Wait(0), DelayTimer::kFired);
    EXPECT_EQ(timer.Wait(0), DelayTimer::kTimedOut) << "fired timers reset themselves";
    timer.Cancel();
    EXPECT_EQ(timer.Wait(2000), DelayTimer::kCancelled);
    EXPECT_EQ(timer.Wait(0), DelayTimer::kTimedOut) << "one cancel ends one wait";
    timer.Arm(10'000);  // 1 ms
    timer.Arm(20'000);  // re-armed: 2 ms
    clock->Advance(1 * kMs);
    EXPECT_EQ(timer.Wait(0), DelayTimer::kTimedOut);
    clock->Advance(1 * kMs);
    EXPECT_EQ(timer.Wait(0), DelayTimer::kFired);
}

// A service with delays only gets the absolute form from the base: the
// delay is rounded up to whole milliseconds, so it never fires early.
class DelayOnlyService : public midi_platform::TimerService {
public:
    bool BeginPeriod(unsigned) override { return true; }
    bool EndPeriod(unsigned) override { return true; }
    TimerId ScheduleOnce(unsigned delayMs, std::function<void()>) override {
        delays.push_back(delayMs);
        return 1;
    }
    bool Cancel(TimerId) override { return false; }
    std::vector<unsigned> delays;
};

struct RoundingCase {
    const char* name;
    int64_t inNs;  // the deadline after now
    unsigned delayMs;
};

class BaseScheduleAt : public testing::TestWithParam<RoundingCase> {};

TEST_P(BaseScheduleAt, RoundsUpToAWholeMillisecondOfAtLeastOne) {
    InstalledClock clock;
    DelayOnlyService service;
    EXPECT_EQ(service.ScheduleAt(clock->NowNs() + GetParam().inNs, [] {}), 1u);
    EXPECT_EQ(service.delays, (std::vector<unsigned>{GetParam().delayMs}));
}

const RoundingCase kRoundingCases[] = {
    {"Whole", 20 * kMs, 20},
    {"PartOfAMillisecond", 2 * kMs + 1, 3},
    {"Now", 0, 1},
    {"Passed", -5 * kMs, 1},
};

INSTANTIATE_TEST_SUITE_P(TimerService, BaseScheduleAt, testing::ValuesIn(kRoundingCases),
                         [](const testing::TestParamInfo<RoundingCase>& info) { return info.param.name; });

TEST(TestTimerService, RecordsAbsoluteDeadlinesAndFiresThemLateOnDemand) {
    InstalledClock clock;
    midi_platform::TestTimerService timers(clock.shared());
    Fired fired;
    const int64_t start = clock->NowNs();
    timers.ScheduleAt(start + 2'500'000, fired.Recorder(1));
    timers.ScheduleAt(start - kMs, fired.Recorder(0));
    timers.SetScheduleFails(true);
    EXPECT_EQ(timers.ScheduleAt(start, fired.Recorder(9)), 0u);
    timers.SetScheduleFails(false);
    const auto requests = timers.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_TRUE(requests[0].absolute);
    EXPECT_EQ(requests[0].deadlineNs, start + 2'500'000);
    EXPECT_EQ(requests[0].requestedNs, start);
    int64_t next = 0;
    ASSERT_TRUE(timers.NextDeadline(&next));
    EXPECT_EQ(next, start - kMs);

    ASSERT_TRUE(timers.FireNextLate(300'000));  // passed by more than that: the clock stays
    EXPECT_EQ(clock->NowNs(), start);
    ASSERT_TRUE(timers.FireNextLate(300'000));
    EXPECT_EQ(clock->NowNs(), start + 2'800'000);
    EXPECT_EQ(fired.Labels(), (std::vector<int>{0, 1}));
    EXPECT_FALSE(timers.NextDeadline(&next));
}

TEST(TestTimerService, RecordsRequestsAndFiresByMovingTheClock) {
    InstalledClock clock;
    midi_platform::TestTimerService timers(clock.shared());
    Fired fired;
    const TimerId late = timers.ScheduleOnce(25, fired.Recorder(25));
    clock->Advance(5 * kMs);
    timers.ScheduleOnce(10, fired.Recorder(10));
    timers.SetScheduleFails(true);
    EXPECT_EQ(timers.ScheduleOnce(10, fired.Recorder(0)), 0u);
    timers.SetScheduleFails(false);
    EXPECT_EQ(timers.ScheduleOnce(0, fired.Recorder(0)), 0u);
    ASSERT_EQ(timers.Requests().size(), 4u);
    EXPECT_EQ(timers.Requests()[1].requestedNs, clock_test::kStart + 5 * kMs);
    EXPECT_EQ(timers.PendingCount(), 2u);

    ASSERT_TRUE(timers.FireNext());
    EXPECT_EQ(clock.ElapsedMs(), 15.0);
    EXPECT_TRUE(timers.Cancel(late));
    EXPECT_FALSE(timers.FireNext());
    EXPECT_EQ(fired.Labels(), (std::vector<int>{10}));
}

}  // namespace
