// The player's part of Continue, by transport state, over the real flow
// control.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player_core/Sources/flow_control/flow_stepper.h"
#include "tests/support/changelogs/change_log_builder.h"
#include "tests/support/flow_control/flow_rig.h"
#include "tests/support/flow_control/flow_trace_recorder.h"

namespace {

using Texts = std::vector<std::string>;

// Checks what Continue does to a vamp and to a coming caesura, depending on the player's transport
// state. A seek or the stepper first brings the flow control into the region, then the player's
// command runs, and the tests read back the recorded player calls, the loop list, the caesura
// queue and the status texts. Playing and faded states release the vamp; stopped and paused ones
// start playback and leave it looping.
TEST(FlowPlayerExit, ContinueByTransportState) {
    struct Case {
        const char* name;
        PlayerState state;
        Texts calls;
        PlayerState after;
        // The vamp was released.
        bool cancelled;
    };
    const Case cases[] = {
        {"playing: released, Play not called", PlayerState::Playing, {}, PlayerState::Playing, true},
        {"faded: fade cancelled, playing again", PlayerState::Faded, {"CancelFade 1", "Play"}, PlayerState::Playing,
         true},
        {"stopped: status refreshed only, then Play", PlayerState::Stopped, {"Play"}, PlayerState::Playing, false},
        {"paused: status refreshed only, then Play", PlayerState::Paused, {"Play"}, PlayerState::Playing, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zarn::test::FlowRig rig(
            zarn::test::ChangeLogBuilder("S").Song("1", "One", 480, 9600).Vamp(1920, 3840).Build());
        rig.Flow().Seek(2000);
        rig.Player().SetPlayerState(c.state);
        // Clearing the calls and attaching the recorder after the setup keeps the seek's own calls
        // and statuses out of the comparison.
        rig.Calls().Clear();
        zarn::test::FlowTraceRecorder recorder;
        rig.Flow().SetObserver(&recorder);

        rig.Player().FlowControlExit();
        EXPECT_EQ(rig.Calls().Calls(), c.calls);
        EXPECT_EQ(rig.Player().GetPlayerState(), c.after);
        // A released vamp stays in the list; only its canceled flag tells it from one still
        // looping.
        ASSERT_EQ(rig.Flow().LoopEvents().size(), 1u);
        EXPECT_EQ(rig.Flow().LoopEvents()[0].canceled, c.cancelled);
        EXPECT_EQ(recorder.Statuses(), Texts{c.cancelled ? " 0" : "Vamp 1"});
    }
}

TEST(FlowPlayerExit, ContinueDuringACountdownCancelsTheComingCaesura) {
    zarn::test::FlowRig rig(zarn::test::ChangeLogBuilder("S").Song("1", "One", 480, 9600).Caesura(3840).Build());
    rig.Player().SetPlayerState(PlayerState::Playing);
    FlowStepper stepper(rig.Flow());
    while (stepper.GetPosition() < 3000) stepper.StepOnce();
    // The stepper has passed 3000, inside the countdown to 3840, so the caesura is queued but not
    // yet reached.
    ASSERT_EQ(rig.Flow().CaesuraQueueTicks(), std::vector<unsigned int>{3840});
    rig.Player().Continue();
    EXPECT_TRUE(rig.Flow().CaesuraQueueTicks().empty());
    // With the queue emptied, the run passes 3840 without holding and reaches the song's end.
    EXPECT_EQ(stepper.Run(10000), FlowStepper::Outcome::Ended);
}

}  // namespace
