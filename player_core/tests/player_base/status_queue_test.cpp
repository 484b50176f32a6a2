// The flow-control statuses waiting for the GUI's tick.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui_bus.h"
#include "gui_update_fixture.h"
#include "player_core/Sources/gui_update/future_status_flow_control_updates.h"
#include "player_core/Sources/gui_update/gui_update.h"

namespace player_test {
namespace {

// The count goes into the event's numeric field and the status type into its text.
GuiEvent Status(const std::string& type, int count) { return {kStatusFlowControl, count, type}; }

class StatusQueue : public ::testing::Test {
protected:
    // Advances the queue and empties the bus, so each call returns only what that one step sent.
    std::vector<GuiEvent> SentUntil(unsigned int tick) {
        queue.SendUntil(tick);
        return bus.DrainOf(kStatusFlowControl);
    }

    GuiBus bus;
    gui::FutureStatusFlowControlUpdates queue;
};

// The tick is inclusive: nothing goes at 1999 and the vamp goes at 2000. The step to 3500 passes
// 3000 and sends the repeat. Sent statuses leave the queue, hence the final count of 0.
TEST_F(StatusQueue, AStatusAheadIsSentOnceWhenTheGuiReachesIt) {
    queue.AddFutureStatusFlowControl("Vamp", 1, 2000);
    queue.AddFutureStatusFlowControl("Repeat", 2, 3000);
    EXPECT_TRUE(SentUntil(1999).empty());
    EXPECT_EQ(SentUntil(2000), std::vector<GuiEvent>{Status("Vamp", 1)});
    EXPECT_TRUE(SentUntil(2500).empty());
    EXPECT_EQ(SentUntil(3500), std::vector<GuiEvent>{Status("Repeat", 2)});
    EXPECT_EQ(queue.PendingCount(), 0u);
}

// One large step forward sends each status it passes, not just the last. They are queued at 3000,
// 1000 and 2000 and arrive by tick. An empty type is sent like the others.
TEST_F(StatusQueue, StatusesPassedInOneStepAreSentInTickOrder) {
    queue.AddFutureStatusFlowControl("", 0, 3000);
    queue.AddFutureStatusFlowControl("Vamp", 1, 1000);
    queue.AddFutureStatusFlowControl("Skip", 0, 2000);
    EXPECT_EQ(SentUntil(5000), (std::vector<GuiEvent>{Status("Vamp", 1), Status("Skip", 0), Status("", 0)}));
}

// A tick holds one ordinary status, so the second pass's count of 2 is the only one sent. A
// caesura is the exception, as shown further down.
TEST_F(StatusQueue, ALaterStatusAtTheSameTickReplacesTheEarlier) {
    queue.AddFutureStatusFlowControl("Vamp", 1, 1000);
    queue.AddFutureStatusFlowControl("Vamp", 2, 1000);
    EXPECT_EQ(SentUntil(1000), std::vector<GuiEvent>{Status("Vamp", 2)});
}

// Guards the lower edge: a queue that sent only ticks strictly after a starting position of 0
// would miss this one.
TEST_F(StatusQueue, AStatusAtTickZeroIsSent) {
    queue.AddFutureStatusFlowControl("Repeat", 1, 0);
    EXPECT_EQ(SentUntil(0), std::vector<GuiEvent>{Status("Repeat", 1)});
}

// The second status is queued at 1000 while the GUI is at 2000. Going back to 500 does not reach
// it yet; the following step to 1200 passes 1000 and sends it.
TEST_F(StatusQueue, GoingBackSendsAgainWhatIsQueuedBehind) {
    queue.AddFutureStatusFlowControl("Repeat", 1, 1000);
    EXPECT_EQ(SentUntil(2000), std::vector<GuiEvent>{Status("Repeat", 1)});
    // A loop jumped back to 500; the flow control queued the next pass.
    queue.AddFutureStatusFlowControl("Repeat", 2, 1000);
    EXPECT_TRUE(SentUntil(500).empty());
    EXPECT_EQ(SentUntil(1200), std::vector<GuiEvent>{Status("Repeat", 2)});
}

// At a loop's jump back the box shows the status that holds there: one left
// behind, queued at a tick the GUI had passed, does not flash by first (an
// empty box between "Vamp 1" and "Vamp 2").
TEST_F(StatusQueue, GoingBackSendsOnlyTheStatusThatHoldsThere) {
    queue.AddFutureStatusFlowControl("Vamp", 1, 5760);
    EXPECT_EQ(SentUntil(9580), std::vector<GuiEvent>{Status("Vamp", 1)});
    queue.AddFutureStatusFlowControl("", 0, 1920);
    queue.AddFutureStatusFlowControl("Vamp", 2, 5760);
    // Both queued statuses lie at or before 5760. After a step back only the latest, at 5760, is
    // sent and the one at 1920 is discarded unsent, so nothing stays pending. A step forward would
    // have sent both.
    EXPECT_EQ(SentUntil(5760), std::vector<GuiEvent>{Status("Vamp", 2)});
    EXPECT_EQ(queue.PendingCount(), 0u);
}

// A status queued for the tick the GUI was just sent (a seek's status at the
// start) goes at the next update, instead of waiting for a jump back.
TEST_F(StatusQueue, AStatusQueuedAtTheTickJustSentGoesAtTheNextUpdate) {
    EXPECT_TRUE(SentUntil(1920).empty());
    queue.AddFutureStatusFlowControl("Repeat", 1, 1920);
    EXPECT_EQ(SentUntil(1940), std::vector<GuiEvent>{Status("Repeat", 1)});
    EXPECT_TRUE(SentUntil(1960).empty());
    EXPECT_EQ(queue.PendingCount(), 0u);
}

// The empty status at 3000 does not overwrite the caesura but waits behind it. The caesura is sent
// again at each update on its tick, and only ClearCaesura lets the waiting status through, which
// then goes once.
TEST_F(StatusQueue, AReplacedCaesuraIsHeldAtItsTickUntilCleared) {
    queue.AddFutureStatusFlowControl("Caesura", 0, 3000);
    queue.AddFutureStatusFlowControl("", 0, 3000);
    for (int update = 0; update < 3; ++update) {
        EXPECT_EQ(SentUntil(3000), std::vector<GuiEvent>{Status("Caesura", 0)}) << "update " << update;
    }
    queue.ClearCaesura(3000);
    EXPECT_EQ(SentUntil(3000), std::vector<GuiEvent>{Status("", 0)}) << "the status that replaced it";
    EXPECT_TRUE(SentUntil(3000).empty());
}

// Both the type and the tick must match. Tick 0 is not a wildcard: clearing there leaves a caesura
// at 3000 queued.
TEST_F(StatusQueue, ClearCaesuraDropsACaesuraQueuedAtTheTickButNothingElse) {
    struct Case {
        const char* name;
        std::string type;
        unsigned int clearedAt;
        bool dropped;
    };
    const Case cases[] = {
        {"caesura at the tick", "Caesura", 3000, true},
        {"caesura, cleared with tick 0", "Caesura", 0, false},
        {"caesura, other tick", "Caesura", 2000, false},
        {"vamp at the tick", "Vamp", 3000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gui::FutureStatusFlowControlUpdates fresh;
        fresh.AddFutureStatusFlowControl(c.type, 0, 3000);
        fresh.ClearCaesura(c.clearedAt);
        EXPECT_EQ(fresh.PendingCount(), c.dropped ? 0u : 1u);
    }
}

// The status at 1500 lies between the seek target 1000 and the scripted tick 2000, so it would be
// sent by UpdateAll if the seek had not emptied the queue.
TEST_F(StatusQueue, ASeekOfTheUpdaterDropsEveryQueuedStatus) {
    OpeningSong song;
    zarn::test::CallLog log;
    zarn::test::RecordingPlayer player{song.show, log};
    ScriptedTickSource source({2000});
    TestableGuiUpdate update(player, source.Source(), [](std::uint32_t) {});
    update.SetData(song.SongLog(), song.Timeline(), 480);
    update.AddFutureStatusFlowControl("Vamp", 1, 1500);
    update.Seek(1000);
    update.UpdateAll();
    EXPECT_TRUE(bus.DrainOf(kStatusFlowControl).empty());
}

}  // namespace
}  // namespace player_test
