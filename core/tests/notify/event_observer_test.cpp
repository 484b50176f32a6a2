/*
 * Drives the process-wide GUI bus through the static `EventObserver` functions and checks what
 * comes out at the callback. A test installs the callback of a `Collector`, registers an id for an
 * event, sends on `guiDispatcher` and waits until the dispatch thread has delivered before it
 * compares. Waiting comes first because delivery happens on another thread. One test uses a bus of
 * its own and leaves the shared one alone.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/Sources/notifications/event_observer.h"
#include "core/Sources/notifications/gui_dispatcher.h"
#include "core/Sources/notifications/names.h"
#include "core/Sources/notifications/zarn_log_exception.h"
#include "core/tests/notify/collector.h"
#include "core/tests/notify/send_cases.h"
#include "kit/log_exception.h"
#include "tests/support/temp_dir.h"

namespace {

using notify::EventObserver;
using notify::guiDispatcher;
using notify_test::Collector;
using notify_test::Event;
using notify_test::Received;

// These tests work on the process-wide bus; each stops its thread at the end.
class GlobalGuiBus : public ::testing::Test {
protected:
    // Runs before `collector_` is destroyed. The installed callback holds a pointer to that
    // collector, so the thread has to stop while it still exists.
    void TearDown() override { EventObserver::Shutdown(); }
    Collector collector_;
};

TEST_F(GlobalGuiBus, APlayheadRegisteredUnderItsNameReachesTheCallbackOnTheDispatchThread) {
    EventObserver::SetCallbackFunc(collector_.Callback(), nullptr);
    EventObserver::RegisterPlayhead(13);
    guiDispatcher.SendPlayhead(42);
    ASSERT_TRUE(collector_.WaitFor(1));
    const Received got = collector_.Events().front();
    // Comparing two `Received` leaves out thread and user pointer, so the thread name needs its
    // own check.
    EXPECT_EQ(got, Event(13, 42, ""));
    EXPECT_EQ(got.thread, "EventDispatchThread");
}

TEST(GuiBusNames, APlayheadRegisteredUnderItsVariableNameIsDropped) {
    notify::GuiDispatcher gui;
    Collector collector;
    gui.SetEventFuncAndStartDispatchThread(collector.Callback(), nullptr);
    gui.RegisterEventType("playhead", 13);
    gui.SendPlayhead(42);
    // An empty result means dropped, not late: `Drain` returns after a sentinel sent behind the
    // playhead has arrived.
    EXPECT_TRUE(notify_test::Drain(gui, collector).empty());
}

TEST_F(GlobalGuiBus, EachRegisterOperationSetsTheIdOfItsSendsName) {
    int id = 100;
    // Ids count up from 100 in table order, so the event at index i must carry 100 + i; the third
    // send, for example, arrives as 102. A register function that set the id of another name would
    // shift or lose an event.
    for (const auto& c : notify_test::kSendCases) c.registerId(id++);
    EventObserver::SetCallbackFunc(collector_.Callback(), nullptr);
    for (const auto& c : notify_test::kSendCases) c.send(guiDispatcher);
    ASSERT_TRUE(collector_.WaitFor(std::size(notify_test::kSendCases)));
    const auto events = collector_.Events();
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].type, 100 + static_cast<int>(i)) << notify_test::kSendCases[i].operation;
    }
}

TEST_F(GlobalGuiBus, AfterGuiDispatcherPrepareForExitNothingIsDelivered) {
    EventObserver::SetCallbackFunc(collector_.Callback(), nullptr);
    EventObserver::RegisterSongTitle(14);
    guiDispatcher.SendSongTitle("Act One");
    ASSERT_TRUE(collector_.WaitFor(1));
    notify::GuiDispatcherPrepareForExit();
    guiDispatcher.SendSongTitle("Act Two");
    // The recorded events alone could miss a text that is still waiting in the queue, so the queue
    // is checked too.
    EXPECT_EQ(guiDispatcher.QueuedEventCount(), 0u);
    EXPECT_EQ(collector_.Events(), std::vector<Received>{Event(14, 0, "Act One")});
}

TEST_F(GlobalGuiBus, ZarnLogExceptionLogsThenSendsTheText) {
    zarn::test::TempDir dir;
    const std::string log = dir.file("zarn.threaderr");
    kit::SetThreadExceptionLogPath(log);
    EventObserver::SetCallbackFunc(collector_.Callback(), nullptr);
    EventObserver::RegisterExceptionInThread(30);

    ZarnLogException("MIDI port vanished", "midi/Sources/input.cpp", 88);
    ASSERT_TRUE(collector_.WaitFor(1));
    kit::SetThreadExceptionLogPath("");
    EXPECT_EQ(collector_.Events(), std::vector<Received>{Event(30, 0, "MIDI port vanished")});
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    // Looks for a part of the log, so whatever else is written around file, line and message
    // doesn't matter.
    EXPECT_NE(text.str().find("midi/Sources/input.cpp:88 MIDI port vanished"), std::string::npos) << text.str();
}

}  // namespace
