/*
 * Checks on separate `GuiDispatcher` instances which events a send queues and what the callback
 * then receives. A send looks up the id registered for its name; without one the event is dropped,
 * otherwise it waits in the queue for the dispatch thread. Tests of the content start that thread
 * with a `Collector` and read the result after `WaitFor` or `Drain`. The racing test starts no
 * thread, so its queue count stays exact.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "core/Sources/notifications/gui_dispatcher.h"
#include "core/tests/notify/collector.h"
#include "core/tests/notify/send_cases.h"

namespace {

using notify::GuiDispatcher;
using notify_test::Collector;
using notify_test::Drain;
using notify_test::Event;
using notify_test::Received;

TEST(GuiDispatcherNames, EverySendIsLookedUpUnderItsOwnName) {
    GuiDispatcher gui;
    int id = 0;
    // The id is the index in the table, so the event at position i must have type i. A send that
    // used the name of another entry would show that entry's index.
    for (const auto& c : notify_test::kSendCases) gui.RegisterEventType(c.name, id++);
    for (const auto& c : notify_test::kSendCases) c.send(gui);

    // Queued before the thread exists, delivered once it starts.
    EXPECT_EQ(gui.QueuedEventCount(), std::size(notify_test::kSendCases));
    Collector collector;
    gui.SetEventFuncAndStartDispatchThread(collector.Callback(), nullptr);
    ASSERT_TRUE(collector.WaitFor(std::size(notify_test::kSendCases)));
    const auto events = collector.Events();
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].type, static_cast<int>(i)) << notify_test::kSendCases[i].operation;
    }
}

// One send and the event it must produce. `name` has to be the name the send looks up: with a
// different one the event is dropped and the case fails with an empty list.
struct RecordCase {
    const char* label;
    const char* name;
    std::function<void(GuiDispatcher&)> send;
    int value;
    std::string text;
};

// Volume is scaled by 1000 and battery level by 100, both rounded with halves away from zero:
// 0.756 gives 75.6, so 76, and 0.125 gives 12.5, so 13, where rounding to even would give 12. A
// volume of 1e9 would become 1e12, past the int range, and ends at its maximum. A program change
// puts the first argument in the upper 16 bits: 3 * 65536 + 5 = 196613. With the top bit set the
// same 32 bits read as negative, so 0xFFFF00FF is 4294902015 - 4294967296 = -65281.
const RecordCase kRecordCases[] = {
    {"volume one half", "statusVolume", [](GuiDispatcher& g) { g.SendVolume(0.5f); }, 500, "volume"},
    // 0.0025f x 1000 is 2.5 in single precision (2.4999... in double) and
    // rounds away from 0.
    {"volume product in single precision", "statusVolume", [](GuiDispatcher& g) { g.SendVolume(0.0025f); }, 3,
     "volume"},
    {"negative volume half", "statusVolume", [](GuiDispatcher& g) { g.SendVolume(-0.0025f); }, -3, "volume"},
    {"volume beyond int saturates", "statusVolume", [](GuiDispatcher& g) { g.SendVolume(1e9f); },
     std::numeric_limits<std::int32_t>::max(), "volume"},
    {"battery level", "zarn_player_battery_level", [](GuiDispatcher& g) { g.SendBatteryLevel(0.756); }, 76,
     "76 %\n"},
    {"battery half rounds up, not to even", "zarn_player_battery_level",
     [](GuiDispatcher& g) { g.SendBatteryLevel(0.125); }, 13, "13 %\n"},
    {"program change", "programChange", [](GuiDispatcher& g) { g.SendProgramChange(3, 5); }, 196613, ""},
    // 0xFFFF00FF as a signed value.
    {"program change keeps its bits", "programChange", [](GuiDispatcher& g) { g.SendProgramChange(0xFFFF, 0xFF); },
     -65281, ""},
    {"time code active", "mtcActiveStateNotification",
     [](GuiDispatcher& g) { g.SendMtcActiveStateNotification(true); }, 1, ""},
    {"time code inactive", "mtcActiveStateNotification",
     [](GuiDispatcher& g) { g.SendMtcActiveStateNotification(false); }, 0, ""},
    {"marker", "zarn_player_marker", [](GuiDispatcher& g) { g.SendMarker(1920, "Intro"); }, 1920, "Intro"},
    {"caesura keeps its bits", "zarn_player_caesura", [](GuiDispatcher& g) { g.SendCaesura(0xFFFFFFFFu); }, -1, ""},
    {"flow control", "statusFlowControl", [](GuiDispatcher& g) { g.SendStatusFlowControl("Vamp", 2); }, 2, "Vamp"},
    {"playhead", "zarn_player_playhead", [](GuiDispatcher& g) { g.SendPlayhead(42); }, 42, ""},
    {"text only", "zarn_player_song_title", [](GuiDispatcher& g) { g.SendSongTitle("Overture"); }, 0, "Overture"},
    {"no argument", "zarn_player_playback_started", [](GuiDispatcher& g) { g.SendPlaybackStarted(); }, 0, ""},
};

TEST(GuiDispatcherRecords, ValueAndTextFollowTheirRules) {
    for (const auto& c : kRecordCases) {
        SCOPED_TRACE(c.label);
        // A fresh bus for each case, so no registration or event of an earlier one can leak in.
        GuiDispatcher gui;
        Collector collector;
        gui.SetEventFuncAndStartDispatchThread(collector.Callback(), nullptr);
        gui.RegisterEventType(c.name, 7);
        c.send(gui);
        // Compares the whole list, so a second event from the same send fails as well as a wrong
        // one. `Drain` has already taken its sentinel out.
        EXPECT_EQ(Drain(gui, collector), std::vector<Received>{Event(7, c.value, c.text)});
    }
}

TEST(GuiDispatcherRecords, TheCallbackGetsItsUserPointerOnTheDispatchThread) {
    GuiDispatcher gui;
    Collector collector;
    int user = 0;
    gui.RegisterEventType("zarn_player_playhead", 13);
    gui.SetEventFuncAndStartDispatchThread(collector.Callback(), &user);
    gui.SendPlayhead(42);
    // `front()` on an empty list is undefined, so the test must stop here if nothing arrives.
    ASSERT_TRUE(collector.WaitFor(1));
    const auto got = collector.Events().front();
    EXPECT_EQ(got, Event(13, 42));
    // Checked apart from the event, as `Received` compares type, value and text only.
    EXPECT_EQ(got.user, &user);
    EXPECT_EQ(got.thread, "EventDispatchThread");
}

TEST(GuiDispatcherRegistration, ANameWithoutAnIdQueuesAndWakesNothing) {
    GuiDispatcher gui;
    gui.SendPlaybackStarted();
    gui.SendVolume(0.5f);
    EXPECT_EQ(gui.QueuedEventCount(), 0u) << "dropped even before the thread exists";

    Collector collector;
    gui.SetEventFuncAndStartDispatchThread(collector.Callback(), nullptr);
    // The variable's name is not the event's name.
    gui.RegisterEventType("playhead", 13);
    for (int i = 0; i < 100; ++i) {
        gui.SendPlayhead(i);
        gui.SendBatteryLevel(0.5);
        gui.SendMarker(1, "m");
    }
    EXPECT_EQ(gui.QueuedEventCount(), 0u);
    // Backs up the queue count, which would also be 0 if the thread had already taken the events.
    // It must be read before `Drain`, whose sentinel has an id and does get queued.
    EXPECT_EQ(gui.WakeUpCount(), 0u);
    EXPECT_TRUE(Drain(gui, collector).empty());
}

TEST(GuiDispatcherRegistration, RegisteringANameTwiceKeepsTheSecondId) {
    GuiDispatcher gui;
    Collector collector;
    gui.SetEventFuncAndStartDispatchThread(collector.Callback(), nullptr);
    gui.RegisterEventType("zarn_player_key", 5);
    gui.RegisterEventType("zarn_player_key", 6);
    gui.SendKey("C");
    // A single event with id 6 shows that the second registration replaces the first instead of
    // adding to it.
    EXPECT_EQ(Drain(gui, collector), std::vector<Received>{Event(6, 0, "C")});
}

// A sequence of vamp calls, run from left to right, and the ids that must arrive. `registerOn`
// comes last with a default, so just the case without a vamp-on id has to name it.
struct VampCase {
    const char* label;
    const char* calls;  // '+' SendVampOn, '-' SendVampOff
    std::vector<int> expected;
    bool registerOn = true;
};

// A flag ties the two sends together: vamp-on queues only while it is clear and sets it, vamp-off
// queues only while it is set and clears it. In "+--" the first off clears the flag and the second
// finds it clear, which leaves {19, 20}. In the unregistered case the flag stays clear, so the off
// is dropped although it has an id.
TEST(GuiDispatcherVamp, OneVampOnPerVampAndVampOffOnlyAfterIt) {
    constexpr int on = 19, off = 20;
    const VampCase cases[] = {
        {"on twice", "++", {on}},
        {"off first", "-", {}},
        {"off twice after on", "+--", {on, off}},
        {"a second vamp", "+-+-", {on, off, on, off}},
        // Without an id vamp-on neither queues nor sets the flag.
        {"on unregistered", "+-", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        GuiDispatcher gui;
        Collector collector;
        gui.SetEventFuncAndStartDispatchThread(collector.Callback(), nullptr);
        if (c.registerOn) gui.RegisterEventType("zarn_player_vamp_on", on);
        gui.RegisterEventType("zarn_player_vamp_off", off);
        for (const char* p = c.calls; *p; ++p) *p == '+' ? gui.SendVampOn() : gui.SendVampOff();
        std::vector<int> types;
        for (const auto& r : Drain(gui, collector)) types.push_back(r.type);
        EXPECT_EQ(types, c.expected);
    }
}

// If testing and setting the flag were two separate steps, two senders could both find it clear
// and queue two events. Such an overlap depends on timing, hence eight threads and many rounds,
// each with a new bus whose flag starts clear.
TEST(GuiDispatcherVamp, SendersRacingOnTheFlagQueueOneVampOn) {
    for (int round = 0; round < 50; ++round) {
        GuiDispatcher gui;
        gui.RegisterEventType("zarn_player_vamp_on", 19);
        std::vector<std::thread> senders;
        for (int t = 0; t < 8; ++t) senders.emplace_back([&gui] { gui.SendVampOn(); });
        // Joined before counting, so no sender can still add an event after the count is read.
        for (auto& t : senders) t.join();
        ASSERT_EQ(gui.QueuedEventCount(), 1u) << "round " << round;
    }
}

}  // namespace
