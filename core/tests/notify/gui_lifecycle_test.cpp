#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/Sources/notifications/gui_dispatcher.h"
#include "core/tests/notify/collector.h"
#include "kit/log_exception.h"
#include "tests/support/temp_dir.h"

namespace {

using notify::GuiDispatcher;
using notify_test::Collector;
using notify_test::Drain;
using notify_test::Event;
using notify_test::Received;

constexpr int kPlayhead = 13;

void RegisterPlayhead(GuiDispatcher& gui) { gui.RegisterEventType("zarn_player_playhead", kPlayhead); }

TEST(GuiDispatcherLifecycle, AfterPrepareForExitNothingMoreIsDeliveredOrKept) {
    GuiDispatcher gui;
    Collector collector;
    RegisterPlayhead(gui);
    gui.SetEventFuncAndStartDispatchThread(collector.Callback(), nullptr);
    gui.SendPlayhead(1);
    ASSERT_TRUE(collector.WaitFor(1));

    gui.PrepareForExit();
    EXPECT_FALSE(gui.IsDispatching());
    gui.SendPlayhead(2);
    EXPECT_EQ(gui.QueuedEventCount(), 0u) << "a stopped bus must not keep growing its queue";

    // A new callback starts delivering again; the dropped event stays lost.
    gui.SetEventFuncAndStartDispatchThread(collector.Callback(), nullptr);
    gui.SendPlayhead(3);
    EXPECT_EQ(Drain(gui, collector), (std::vector<Received>{Event(kPlayhead, 1), Event(kPlayhead, 3)}));
}

TEST(GuiDispatcherLifecycle, PrepareForExitWithoutAThreadChangesNothing) {
    GuiDispatcher gui;
    RegisterPlayhead(gui);
    gui.PrepareForExit();
    gui.SendPlayhead(1);
    EXPECT_EQ(gui.QueuedEventCount(), 1u);
    Collector collector;
    gui.SetEventFuncAndStartDispatchThread(collector.Callback(), nullptr);
    EXPECT_EQ(Drain(gui, collector), std::vector<Received>{Event(kPlayhead, 1)});
}

TEST(GuiDispatcherLifecycle, AfterShutdownEventsAreDroppedUntilANewCallback) {
    GuiDispatcher gui;
    Collector collector;
    RegisterPlayhead(gui);
    gui.SetEventFuncAndStartDispatchThread(collector.Callback(), nullptr);
    gui.Shutdown();
    gui.Shutdown();  // a second one finds nothing to stop
    gui.SendPlayhead(1);
    EXPECT_EQ(gui.QueuedEventCount(), 0u);

    gui.SetEventFuncAndStartDispatchThread(collector.Callback(), nullptr);
    gui.SendPlayhead(2);
    EXPECT_EQ(Drain(gui, collector), std::vector<Received>{Event(kPlayhead, 2)});
}

// A dispatcher whose first callback holds its first event until released,
// so the next event is still queued when the thread is stopped or replaced.
class HeldFirstEvent {
public:
    explicit HeldFirstEvent(GuiDispatcher& gui) : gui_(gui), released_(release_.get_future().share()) {
        RegisterPlayhead(gui_);
        auto record = first.Callback();
        gui_.SetEventFuncAndStartDispatchThread(
            [record, released = released_](int type, int value, const char* text, void* user) {
                record(type, value, text, user);
                released.wait();
            },
            nullptr);
        gui_.SendPlayhead(1);
        ready_ = first.WaitFor(1);
        gui_.SendPlayhead(2);
    }
    bool Ready() const { return ready_; }

    // Runs `stop` on another thread, as it waits for the held callback, and
    // lets the callback go once the thread has been told to stop.
    void StopWhileHeld(const std::function<void()>& stop) {
        std::thread stopper(stop);
        while (gui_.IsDispatching()) std::this_thread::yield();
        release_.set_value();
        stopper.join();
    }

    Collector first;

private:
    GuiDispatcher& gui_;
    std::promise<void> release_;
    std::shared_future<void> released_;
    bool ready_ = false;
};

TEST(GuiDispatcherLifecycle, ANewCallbackReplacesTheRunningThreadAndInheritsItsQueue) {
    GuiDispatcher gui;
    HeldFirstEvent held(gui);
    ASSERT_TRUE(held.Ready());
    Collector second;
    held.StopWhileHeld([&] { gui.SetEventFuncAndStartDispatchThread(second.Callback(), nullptr); });

    EXPECT_EQ(Drain(gui, second), std::vector<Received>{Event(kPlayhead, 2)});
    EXPECT_EQ(held.first.Events(), std::vector<Received>{Event(kPlayhead, 1)});
}

// What a shut-down GUI had not yet been given is not handed to the next
// one: a new window would otherwise show the old one's last playhead.
TEST(GuiDispatcherLifecycle, AShutdownDropsWhatTheStoppedThreadHadNotTaken) {
    GuiDispatcher gui;
    HeldFirstEvent held(gui);
    ASSERT_TRUE(held.Ready());
    held.StopWhileHeld([&] { gui.Shutdown(); });
    EXPECT_EQ(gui.QueuedEventCount(), 0u);

    Collector second;
    gui.SetEventFuncAndStartDispatchThread(second.Callback(), nullptr);
    gui.SendPlayhead(3);
    EXPECT_EQ(Drain(gui, second), std::vector<Received>{Event(kPlayhead, 3)});
    EXPECT_EQ(held.first.Events(), std::vector<Received>{Event(kPlayhead, 1)});
}

class ThreadLog : public ::testing::Test {
protected:
    void TearDown() override { kit::SetThreadExceptionLogPath(""); }

    void LogTo(const std::string& name) {
        logPath_ = dir_.file(name);
        kit::SetThreadExceptionLogPath(logPath_);
    }

    std::string Contents() const {
        std::ifstream in(logPath_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Waits until the log holds the text; false after a generous timeout.
    bool WaitForLogged(const std::string& text) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (Contents().find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    zarn::test::TempDir dir_;
    std::string logPath_;
};

struct ThrowCase {
    const char* label;
    std::function<void(GuiDispatcher&)> fail;
    const char* logged;
};

TEST_F(ThreadLog, AThrowingGuiCallbackIsLoggedAndEndsDelivery) {
    const ThrowCase cases[] = {
        {"standard exception", [](GuiDispatcher&) { throw std::runtime_error("screen went away"); },
         "screen went away"},
        {"other exception", [](GuiDispatcher&) { throw 42; }, "Unknown exception."},
        // Stopping its own bus from the callback would join itself.
        {"shutdown from the callback", [](GuiDispatcher& gui) { gui.Shutdown(); }, "it would wait for itself"},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        LogTo("zarn.threaderr." + std::to_string(index++));
        GuiDispatcher gui;
        RegisterPlayhead(gui);
        std::atomic<int> calls = 0;
        gui.SetEventFuncAndStartDispatchThread(
            [&](int, int, const char*, void*) {
                ++calls;
                c.fail(gui);
            },
            nullptr);
        gui.SendPlayhead(1);
        ASSERT_TRUE(WaitForLogged(c.logged));

        const std::string log = Contents();
        EXPECT_NE(log.find("[EventDispatchThread] core/Sources/notifications/"), std::string::npos) << log;
        EXPECT_NE(log.find(":236 "), std::string::npos) << log;
        EXPECT_FALSE(gui.IsDispatching());
        gui.SendPlayhead(2);
        gui.SendPlayhead(3);
        EXPECT_EQ(gui.QueuedEventCount(), 0u) << "events for a dead thread must not pile up";
        EXPECT_EQ(calls, 1);
    }
}

}  // namespace
