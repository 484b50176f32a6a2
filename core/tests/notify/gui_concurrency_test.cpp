#include <gtest/gtest.h>

#include <cstddef>
#include <thread>
#include <vector>

#include "core/Sources/notifications/gui_dispatcher.h"
#include "core/tests/notify/collector.h"

namespace {

using notify::GuiDispatcher;
using notify_test::Collector;

// A lost wake-up leaves the last events undelivered: WaitFor then times out
// (or ctest's timeout ends the run).
TEST(GuiDispatcherConcurrency, EveryEventOfEightSendersArrivesInEachSendersOrder) {
    constexpr int kThreads = 8;
    constexpr int kEach = 10000;
    GuiDispatcher gui;
    gui.RegisterEventType("zarn_player_playhead", 13);
    Collector collector;
    gui.SetEventFuncAndStartDispatchThread(collector.Callback(), nullptr);

    std::vector<std::thread> senders;
    for (int t = 0; t < kThreads; ++t) {
        senders.emplace_back([&gui, t] {
            for (int i = 0; i < kEach; ++i) gui.SendPlayhead(t * kEach + i);
        });
    }
    for (auto& s : senders) s.join();
    ASSERT_TRUE(collector.WaitFor(kThreads * kEach));

    std::vector<int> next(kThreads, 0);
    for (const auto& r : collector.Events()) {
        ASSERT_EQ(r.type, 13);
        const int sender = r.value / kEach;
        ASSERT_EQ(r.value % kEach, next[sender]) << "sender " << sender << " out of order";
        ++next[sender];
    }
    EXPECT_EQ(next, std::vector<int>(kThreads, kEach));
    EXPECT_EQ(collector.Count(), static_cast<std::size_t>(kThreads * kEach)) << "nothing delivered twice";
}

// One event at a time: each arrives while the thread is about to sleep or
// asleep, the moment a missed wake-up would strand it.
TEST(GuiDispatcherConcurrency, EventsSentOneAtATimeAreNeverStranded) {
    GuiDispatcher gui;
    gui.RegisterEventType("zarn_player_playhead", 13);
    Collector collector;
    gui.SetEventFuncAndStartDispatchThread(collector.Callback(), nullptr);
    for (int i = 0; i < 20000; ++i) {
        gui.SendPlayhead(i);
        ASSERT_TRUE(collector.WaitFor(static_cast<std::size_t>(i) + 1)) << "event " << i << " stranded";
    }
}

// Stopping while senders are busy: the stop is never lost and the thread ends.
TEST(GuiDispatcherConcurrency, ShutdownWhileSendingEnds) {
    for (int round = 0; round < 20; ++round) {
        GuiDispatcher gui;
        gui.RegisterEventType("zarn_player_playhead", 13);
        Collector collector;
        gui.SetEventFuncAndStartDispatchThread(collector.Callback(), nullptr);
        std::vector<std::thread> senders;
        for (int t = 0; t < 4; ++t) {
            senders.emplace_back([&gui] {
                for (int i = 0; i < 2000; ++i) gui.SendPlayhead(i);
            });
        }
        gui.Shutdown();
        for (auto& s : senders) s.join();
        EXPECT_FALSE(gui.IsDispatching());
    }
}

}  // namespace
