// Seeks rebuild the flow-control state at the target as if the advance had
// reached it; a seek into a cut becomes a jump past the cut; a seek onto a
// caesura holds there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player_core/Sources/flow_control/flow_stepper.h"
#include "tests/support/changelogs/change_log_builder.h"
#include "tests/support/flow_control/flow_rig.h"
#include "tests/support/flow_control/flow_trace_recorder.h"

namespace {

using zarn::test::ChangeLogBuilder;
using Texts = std::vector<std::string>;

ChangeLogBuilder Song() { return ChangeLogBuilder("S").Song("1", "One", 480, 9600); }

TEST(FlowSeek, TargetsCutsAndTheInternalCutNotice) {
    struct Case {
        const char* name;
        unsigned int target;
        bool inCut;
        unsigned int tickAfter;
        Texts calls;
    };
    const Case cases[] = {
        {"before the start lands on the start", 100, false, 1920, {}},
        {"into the middle of a cut jumps past it", 4000, true, 5760, {"JumpOverCut 5760"}},
        {"onto the cut's start is inside it", 3840, true, 5760, {"JumpOverCut 5760"}},
        {"onto the cut's end is past it, no notice", 5760, false, 5760, {}},
        {"into two cuts end to end leaves both", 6000, true, 8000, {"JumpOverCut 7000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zarn::test::FlowRig rig(Song().Cut(3840, 5760).Cut(5800, 7000).Cut(7000, 8000).Build());
        EXPECT_EQ(rig.Flow().Seek(c.target), c.inCut);
        EXPECT_EQ(rig.Calls().Calls(), c.calls);
        // The player's jump over the cut is a recovery seek, which steps over
        // cuts that follow on.
        EXPECT_EQ(rig.Flow().GetTickIndex(), c.tickAfter);
        EXPECT_EQ(rig.Flow().GetLastSeekTickIndex(), c.tickAfter);
        EXPECT_EQ(rig.Gui().GetTickIndex(), c.tickAfter);
    }
}

TEST(FlowSeek, RegionsAreRegisteredWithTheirCounts) {
    zarn::test::FlowRig rig(Song().Repeat(1920, 5760, 3).Vamp(2880, 3840, 0).Build());
    rig.Flow().Seek(6000);
    EXPECT_TRUE(rig.Flow().LoopEvents().empty());

    // Into the middle of a repeat not yet listed: count 1, so it plays its
    // full count from there.
    rig.Flow().Seek(4000);
    auto loops = rig.Flow().LoopEvents();
    ASSERT_EQ(loops.size(), 1u);
    EXPECT_EQ(loops[0].count, 1);

    // Round once: the repeat's count becomes 2.
    FlowStepper stepper(rig.Flow());
    while (rig.Flow().GetPreJumpTickIndex() != 5760) stepper.StepOnce();
    ASSERT_EQ(rig.Flow().LoopEvents().at(0).count, 2);

    // Within a listed region: the count is kept; the nested vamp is entered.
    rig.Flow().Seek(3000);
    loops = rig.Flow().LoopEvents();
    ASSERT_EQ(loops.size(), 2u);
    EXPECT_EQ(loops[0].code, '@');
    EXPECT_EQ(loops[0].count, 1);
    EXPECT_EQ(loops[1].code, 'A');
    EXPECT_EQ(loops[1].count, 2);
    EXPECT_TRUE(rig.Flow().GetJump());
    EXPECT_FALSE(rig.Flow().GetJumpForVampRepeatOrCut());
}

TEST(FlowSeek, OntoACaesuraHoldsThenTheStopConsumesIt) {
    zarn::test::FlowRig rig(Song().Caesura(3840).Build());
    zarn::test::FlowTraceRecorder recorder;
    rig.Flow().SetObserver(&recorder);

    // Into the countdown: queued, not held.
    rig.Flow().Seek(2500);
    EXPECT_EQ(rig.Flow().CaesuraQueueTicks(), std::vector<unsigned int>{3840});
    EXPECT_FALSE(rig.Flow().HasPendingCaesura());

    rig.Flow().Seek(3840);
    EXPECT_TRUE(rig.Flow().HasPendingCaesura());
    EXPECT_EQ(rig.Flow().GetCaesuraTickIndex(), 3840u);
    EXPECT_EQ(rig.Flow().CaesuraQueueTicks(), std::vector<unsigned int>{3840});

    // The engine stopped there: the caesura is consumed and "Caesura" is
    // shown at its tick.
    recorder.Clear();
    rig.Flow().OnCaesuraStop();
    EXPECT_FALSE(rig.Flow().HasPendingCaesura());
    EXPECT_FALSE(rig.Flow().CaesuraPost());
    EXPECT_TRUE(rig.Flow().SeekToCaesura());
    EXPECT_TRUE(rig.Flow().CaesuraQueueTicks().empty());
    EXPECT_EQ(recorder.StatusesAt(), Texts{"Caesura 0@3840"});

    // Playing on from there does not hold again.
    FlowStepper stepper(rig.Flow());
    EXPECT_EQ(stepper.Run(1000), FlowStepper::Outcome::Ended);

    // A seek away from a held caesura lets it go.
    rig.Flow().Seek(3840);
    ASSERT_TRUE(rig.Flow().HasPendingCaesura());
    rig.Flow().Seek(6000);
    EXPECT_FALSE(rig.Flow().HasPendingCaesura());
    EXPECT_TRUE(rig.Flow().CaesuraQueueTicks().empty());
}

TEST(FlowSeek, AnAdvanceToAnAlreadyReachedCaesuraChangesNothing) {
    zarn::test::FlowRig rig(Song().Caesura(3840).Build());
    zarn::test::FlowTraceRecorder recorder;
    rig.Flow().SetObserver(&recorder);
    rig.Flow().Seek(2000);
    rig.Flow().SetCurrentTick(3840);
    rig.Flow().FindNextControlEventOnAdvance(3840, 3860);
    ASSERT_TRUE(rig.Flow().GetFindNextControlEventResult().caesuraHere);
    const auto queue = rig.Flow().CaesuraQueueTicks();

    rig.Flow().FindNextControlEventOnAdvance(3840, 3860);
    EXPECT_FALSE(rig.Flow().GetFindNextControlEventResult().caesuraHere);
    EXPECT_TRUE(rig.Flow().CaesuraReached());
    EXPECT_EQ(rig.Flow().CaesuraQueueTicks(), queue);
    int caesuras = 0;
    for (const std::string& s : recorder.StatusesAt()) caesuras += s == "Caesura 0@3840" ? 1 : 0;
    EXPECT_EQ(caesuras, 1);
}

TEST(FlowSeek, RecoverySeekAndCutQueries) {
    zarn::test::FlowRig rig(Song().Vamp(1920, 3840).Cut(3840, 5760).Cut(5760, 6000).Build());
    unsigned int end = 0;
    EXPECT_TRUE(rig.Flow().HasCutAtTickIndex(3840, &end));
    EXPECT_EQ(end, 5760u);
    EXPECT_FALSE(rig.Flow().HasCutAtTickIndex(4000, &end));
    EXPECT_FALSE(rig.Flow().HasCutAtTickIndex(1920, &end));

    // Steps over both cuts itself and sends no notice; the loop list stays.
    rig.Flow().Seek(2000);
    rig.Calls().Clear();
    EXPECT_EQ(rig.Flow().RecoverySeek(4000), 6000u);
    EXPECT_TRUE(rig.Calls().Calls().empty());
    EXPECT_EQ(rig.Flow().GetTickIndex(), 6000u);
    EXPECT_EQ(rig.Flow().LoopEvents().size(), 1u);
    EXPECT_EQ(rig.Flow().RecoverySeek(0), 1920u);
}

TEST(FlowSeek, FullResetClearsThePlaybackStateAndKeepsTheMap) {
    zarn::test::FlowRig rig(Song().Vamp(1920, 3840).Caesura(3840).Build());
    rig.Flow().Seek(3840);
    rig.Flow().Seek(2000);
    ASSERT_FALSE(rig.Flow().LoopEvents().empty());
    rig.Flow().ResetControlVariables();
    EXPECT_TRUE(rig.Flow().LoopEvents().empty());
    EXPECT_TRUE(rig.Flow().CaesuraQueueTicks().empty());
    EXPECT_FALSE(rig.Flow().HasPendingCaesura());
    EXPECT_EQ(rig.Flow().GetTickIndex(), 1920u);
    EXPECT_EQ(rig.Flow().ControlEventTicks(), (std::vector<unsigned int>{1920}));

    rig.GuiAt(5000);
    EXPECT_FALSE(rig.Flow().FullReset());
    EXPECT_EQ(rig.Gui().GetTickIndex(), 1920u);
    EXPECT_EQ(rig.Flow().LoopEvents().size(), 1u);
}

}  // namespace
