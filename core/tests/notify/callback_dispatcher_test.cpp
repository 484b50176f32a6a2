#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/Sources/notifications/callback_dispatcher.h"

namespace {

using notify::CallbackDispatcher;

// Callbacks append a tag here; the bus runs them on the notifying thread.
struct Calls {
    std::vector<int> tags;
    notify::CallbackFunc Tag(int tag) {
        return [this, tag](void*) { tags.push_back(tag); };
    }
};

TEST(CallbackDispatcher, TargetsAreCalledInAddressOrderAndEachInAdditionOrder) {
    CallbackDispatcher bus;
    Calls calls;
    int targets[3];
    bus.AddCallback(&targets[2], "go", calls.Tag(20));
    bus.AddCallback(&targets[0], "go", calls.Tag(0));
    bus.AddCallback(&targets[1], "go", calls.Tag(10));
    bus.AddCallback(&targets[0], "go", calls.Tag(1));
    bus.AddCallback(&targets[1], "other", calls.Tag(99));
    bus.Notify("go", nullptr);
    EXPECT_EQ(calls.tags, (std::vector<int>{0, 1, 10, 20}));
}

TEST(CallbackDispatcher, TheDatumReachesEveryCallback) {
    CallbackDispatcher bus;
    int target = 0;
    double tempo = 120.5;
    std::vector<void*> seen;
    bus.AddCallback(&target, "reportTargetTempo", [&](void* d) { seen.push_back(d); });
    bus.Notify("reportTargetTempo", &tempo);
    bus.Notify("nobody listens", &tempo);
    EXPECT_EQ(seen, std::vector<void*>{&tempo});
}

TEST(CallbackDispatcher, ACallbackAddedTwiceRunsTwiceUntilItsTargetIsRemoved) {
    CallbackDispatcher bus;
    Calls calls;
    // One array: targets are called in address order, and only an array
    // fixes the order of their addresses.
    int targets[3] = {};
    int& a = targets[0];
    int& b = targets[1];
    int& unknown = targets[2];
    bus.AddCallback(&a, "go", calls.Tag(1));
    bus.AddCallback(&a, "go", calls.Tag(1));
    bus.AddCallback(&a, "stop", calls.Tag(3));
    bus.AddCallback(&b, "go", calls.Tag(2));
    bus.Notify("go", nullptr);
    EXPECT_EQ(calls.tags, (std::vector<int>{1, 1, 2}));

    bus.RemoveCallbacksForTarget(&unknown);
    calls.tags.clear();
    bus.Notify("go", nullptr);
    EXPECT_EQ(calls.tags, (std::vector<int>{1, 1, 2})) << "removing an unknown target changes nothing";

    bus.RemoveCallbacksForTarget(&a);
    calls.tags.clear();
    bus.Notify("go", nullptr);
    bus.Notify("stop", nullptr);
    EXPECT_EQ(calls.tags, std::vector<int>{2}) << "every name of the target is gone";
}

TEST(CallbackDispatcher, AThrowingCallbackLeavesNotifyAndTheBusStaysUsable) {
    CallbackDispatcher bus;
    Calls calls;
    int targets[2] = {};  // a before b: targets are called in address order
    int& a = targets[0];
    int& b = targets[1];
    bus.AddCallback(&a, "go", [](void*) { throw std::runtime_error("boom"); });
    bus.AddCallback(&b, "go", calls.Tag(2));
    EXPECT_THROW(bus.Notify("go", nullptr), std::runtime_error);
    EXPECT_TRUE(calls.tags.empty()) << "later callbacks are skipped";

    // A busy count left raised would make this wait forever.
    bus.RemoveCallbacksForTarget(&a);
    bus.Notify("go", nullptr);
    EXPECT_EQ(calls.tags, std::vector<int>{2});
}

TEST(CallbackDispatcher, AnEmptyCallbackRaisesBadFunctionCall) {
    CallbackDispatcher bus;
    int a = 0;
    bus.AddCallback(&a, "go", notify::CallbackFunc{});
    EXPECT_THROW(bus.Notify("go", nullptr), std::bad_function_call);
    bus.RemoveCallbacksForTarget(&a);
}

// Additions and removals wait for every running Notify.
TEST(CallbackDispatcher, ChangesWaitUntilARunningNotifyHasReturned) {
    const std::vector<std::pair<const char*, std::function<void(CallbackDispatcher&, int*)>>> changes = {
        {"AddCallback", [](CallbackDispatcher& bus, int* t) { bus.AddCallback(t, "x", [](void*) {}); }},
        {"RemoveCallbacksForTarget", [](CallbackDispatcher& bus, int* t) { bus.RemoveCallbacksForTarget(t); }},
    };
    for (const auto& entry : changes) {
        // Named, not a structured binding: the lambdas below capture them.
        const auto& label = entry.first;
        const auto& change = entry.second;
        SCOPED_TRACE(label);
        CallbackDispatcher bus;
        int a = 0;
        std::promise<void> entered, release;
        auto releasedFuture = release.get_future();
        std::atomic<bool> callbackDone = false;
        bus.AddCallback(&a, "slow", [&](void*) {
            entered.set_value();
            releasedFuture.wait();
            callbackDone = true;
        });
        std::atomic<bool> changeReturned = false;
        bool callbackDoneBeforeChange = false;
        std::thread notifier([&] { bus.Notify("slow", nullptr); });
        entered.get_future().wait();
        std::thread changer([&] {
            change(bus, &a);
            // Not the notifier's next statement: Notify's caller and the
            // released change run on in either order.
            callbackDoneBeforeChange = callbackDone;
            changeReturned = true;
        });
        // Give a wrong implementation the chance to return early.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(changeReturned);
        release.set_value();
        notifier.join();
        changer.join();
        EXPECT_TRUE(callbackDoneBeforeChange);
    }
}

// Notify holds no lock while callbacks run: two threads deliver at once and
// a callback may notify again.
TEST(CallbackDispatcher, NotificationsRunConcurrentlyAndMayNest) {
    CallbackDispatcher bus;
    int a = 0;
    std::promise<void> fastDone;
    auto fastDoneFuture = fastDone.get_future();
    std::vector<std::string> order;
    std::mutex orderMutex;
    auto note = [&](const char* what) {
        std::lock_guard lock(orderMutex);
        order.emplace_back(what);
    };
    bus.AddCallback(&a, "slow", [&](void*) {
        // Blocks until another thread's Notify has delivered: a Notify that
        // held the bus's lock throughout would never get there.
        EXPECT_EQ(fastDoneFuture.wait_for(std::chrono::seconds(30)), std::future_status::ready);
        note("slow");
    });
    bus.AddCallback(&a, "fast", [&](void*) {
        bus.Notify("inner", nullptr);
        note("fast");
        fastDone.set_value();
    });
    bus.AddCallback(&a, "inner", [&](void*) { note("inner"); });
    std::thread slow([&] { bus.Notify("slow", nullptr); });
    std::thread fast([&] { bus.Notify("fast", nullptr); });
    slow.join();
    fast.join();
    EXPECT_EQ(order, (std::vector<std::string>{"inner", "fast", "slow"}));
}

// A callback changing its own bus would wait for its own Notify forever; it
// gets a logic error instead, and the bus stays usable.
TEST(CallbackDispatcher, ChangingTheBusFromItsOwnCallbackIsRefused) {
    const std::vector<std::pair<const char*, std::function<void(CallbackDispatcher&, int*)>>> changes = {
        {"AddCallback", [](CallbackDispatcher& bus, int* t) { bus.AddCallback(t, "x", [](void*) {}); }},
        {"RemoveCallbacksForTarget", [](CallbackDispatcher& bus, int* t) { bus.RemoveCallbacksForTarget(t); }},
    };
    for (const auto& entry : changes) {
        // Named, not a structured binding: the lambdas below capture them.
        const auto& label = entry.first;
        const auto& change = entry.second;
        SCOPED_TRACE(label);
        CallbackDispatcher bus, otherBus;
        int a = 0;
        bool otherChanged = false;
        bus.AddCallback(&a, "self", [&](void*) { change(bus, &a); });
        bus.AddCallback(&a, "nested", [&](void*) { bus.Notify("self", nullptr); });
        bus.AddCallback(&a, "other", [&](void*) {
            change(otherBus, &a);
            otherChanged = true;
        });
        EXPECT_THROW(bus.Notify("self", nullptr), std::logic_error);
        EXPECT_THROW(bus.Notify("nested", nullptr), std::logic_error);
        bus.Notify("other", nullptr);
        EXPECT_TRUE(otherChanged) << "another bus may be changed";
        // Not inside a callback any more: allowed again.
        change(bus, &a);
    }
}

}  // namespace
