// The control-event map built from the song log: where each event enters,
// in which order, and that it holds its own copies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Sources/changelog/active_change_log.h"
#include "player_core/Sources/flow_control/flow_stepper.h"
#include "tests/support/changelogs/active_change_log_scope.h"
#include "tests/support/changelogs/change_log_builder.h"
#include "tests/support/flow_control/flow_rig.h"
#include "tests/support/flow_control/flow_trace_recorder.h"
#include "tests/support/output_capture.h"

namespace {

using zarn::test::ChangeLogBuilder;
using Texts = std::vector<std::string>;
using Ticks = std::vector<unsigned int>;

ChangeLogBuilder Song() { return ChangeLogBuilder("S").Song("1", "One", 480, 9600); }

TEST(FlowControlEventMap, EventsEnterAtTheirStartSortedByEnd) {
    // The caesura at 3840 counts down over the beats 1920..3840: it enters at
    // 1920. Equal ends keep caesuras, vamps, repeats, cuts, fermatas.
    zarn::test::FlowRig rig(Song()
                                .Vamp(1920, 3840)
                                .Repeat(1920, 2880, 2)
                                .Cut(1920, 2880)
                                .Fermata(1920, 2880)
                                .Caesura(3840)
                                .Marker(1920, "M")
                                .Transpose(1920, 2880, 2)
                                .Vamp(4800, 5760)
                                .Build());
    EXPECT_EQ(rig.Flow().ControlEventTicks(), (Ticks{1920, 4800}));
    EXPECT_EQ(rig.Flow().ControlEventsAt(1920),
              (Texts{"A 1920-2880", "B 1920-2880", "M 1920-2880", "N 1920-3840", "@ 1920-3840"}));
}

TEST(FlowControlEventMap, CaesurasWithoutCountdownEnterAtTheirOwnTick) {
    // 9590 lies after the last beat: no countdown.
    zarn::test::FlowRig rig(Song().Caesura(2400).Caesura(9590).Build());
    EXPECT_EQ(rig.Flow().ControlEventTicks(), (Ticks{480, 9590}));
}

TEST(FlowControlEventMap, EventsWithoutLengthAreLeftOutWithAWarning) {
    zarn::test::FlowRig rig(Song().Vamp(1920, 3840, 2).Build());
    {
        // As a malformed or imported log could carry them.
        ActiveChangeLogExclusive active;
        auto& songLog = *active.Get().GetSongLog("1");
        songLog.GetVamps().push_back(CL::Vamp(3840, 3840, "", 0));
        songLog.GetCuts().push_back(CL::Cut(5000, 4000, "", 0));
    }
    zarn::test::OutputCapture output;
    rig.Flow().NotifyNewChangeLog();
    output.Stop();
    EXPECT_NE(output.Out().find("WARNING: song 1: Vamp [3840, 3840) has no length and is ignored."),
              std::string::npos)
        << output.Out();
    EXPECT_NE(output.Out().find("WARNING: song 1: Cut [5000, 4000)"), std::string::npos);
    EXPECT_EQ(rig.Flow().ControlEventTicks(), (Ticks{1920}));

    rig.Flow().Seek(1920);
    FlowStepper stepper(rig.Flow());
    EXPECT_EQ(stepper.Run(10000), FlowStepper::Outcome::Ended);
}

TEST(FlowControlEventMap, TheMapKeepsItsCopiesUntilTheReload) {
    zarn::test::FlowRig rig(Song().Vamp(1920, 3840, 2).Build());
    const auto before = rig.Flow().ControlEventListAt(1920);
    ASSERT_EQ(before.size(), 1u);

    // The change log is replaced (as after an edit) before the flow control
    // is told: the events it plays by are its own.
    zarn::test::ActiveChangeLogScope replaced(Song().Repeat(4800, 5760, 2).Build());
    zarn::test::FlowTraceRecorder recorder;
    {
        FlowStepper stepper(rig.Flow(), &recorder);
        EXPECT_EQ(stepper.Run(10000), FlowStepper::Outcome::Ended);
    }
    EXPECT_EQ(recorder.Trace(), (Texts{"play 1920-3840", "loop 3840>1920", "play 1920-9600", "end 9600"}));
    EXPECT_EQ(before[0]->end(), 3840u);

    rig.Flow().NotifyNewChangeLog();
    EXPECT_EQ(rig.Flow().ControlEventTicks(), (Ticks{4800}));
    EXPECT_TRUE(rig.Flow().LoopEvents().empty());
}

}  // namespace
