// The stepper on synthetic songs (ppqn 480, 4/4, a bar every 1920, start at
// 1920): change-log events and a script of Continue calls give a trace of
// what was played, the status line and the vamp indication.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "player_core/Sources/flow_control/flow_stepper.h"
#include "tests/support/changelogs/change_log_builder.h"
#include "tests/support/flow_control/flow_rig.h"
#include "tests/support/flow_control/flow_script.h"
#include "tests/support/flow_control/flow_trace_recorder.h"

namespace {

using zarn::test::ChangeLogBuilder;
using zarn::test::FlowAction;
using Texts = std::vector<std::string>;

// Plays small synthetic songs block by block and compares the recorded trace with the expected
// one. A scenario adds its events to a common song, and Play builds a rig from it, runs the script
// against the stepper and the player, and checks the outcome, the trace and, where given, the
// status and vamp texts. Two tables cover loops and cuts, then caesuras and skip regions. The last
// test leaves the tables to look at flow-control flags that the trace does not show.
constexpr unsigned int kLength = 9600;

// Music runs from 1920 to 9600, which is four bars of 1920 ticks. Expected traces therefore start
// at 1920 and, unless the music is left holding, finish with "end 9600".
ChangeLogBuilder Song() { return ChangeLogBuilder("S").Song("1", "One", 480, kLength); }

struct Scenario {
    const char* name;
    // Adds the scenario's events to the song before the log is built.
    std::function<void(ChangeLogBuilder&)> events;
    std::vector<FlowAction> script;
    Texts trace;
    // Left empty where the behaviour is about the trace alone.
    Texts statuses{};
    // An empty list means "not compared", so a scenario cannot use it to claim that no vamp
    // indication appeared.
    Texts vamp{};
    // Scenarios whose script leaves a caesura unreleased must say Held, because the run stops
    // there instead of reaching the end.
    FlowStepper::Outcome outcome = FlowStepper::Outcome::Ended;
};

// Plays the scenario from the song's start with the player playing.
void Play(const Scenario& s) {
    SCOPED_TRACE(s.name);
    ChangeLogBuilder log = Song();
    s.events(log);
    zarn::test::FlowRig rig(log.Build());
    rig.Player().SetPlayerState(PlayerState::Playing);
    // The stepper keeps a pointer to the recorder, so the recorder is declared first and is
    // destroyed last.
    zarn::test::FlowTraceRecorder recorder;
    FlowStepper stepper(rig.Flow(), &recorder);
    // The stepper moves the music on while the script's actions go through the player, as a user's
    // Continue would.
    EXPECT_EQ(zarn::test::RunFlowScript(stepper, rig.Player(), s.script), s.outcome);
    EXPECT_EQ(recorder.Trace(), s.trace);
    if (!s.statuses.empty()) {
        EXPECT_EQ(recorder.Statuses(), s.statuses);
    }
    if (!s.vamp.empty()) {
        EXPECT_EQ(recorder.Vamp(), s.vamp);
    }
}

TEST(FlowScenarios, LoopRegions) {
    // A value counts passes, not jumps: 2 gives one jump back. In a Continue action the tick is
    // followed by the pass it belongs to, so {2500, 3} acts at 2500 on the third pass, after two
    // loops, and that pass runs on past 3840. Inner counts start afresh on each outer pass: with
    // vamps of 2 ending at 2880 and 3840, the inner region is heard four times.
    const Scenario scenarios[] = {
        {"a repeat of value 2 plays its region twice",
         [](ChangeLogBuilder& b) { b.Repeat(1920, 3840, 2); },
         {},
         {"play 1920-3840", "loop 3840>1920", "play 1920-9600", "end 9600"},
         {"Repeat 1", "Repeat 2", " 0"}},
        {"a vamp of value 0 loops until Continue, then plays to its end once and goes on",
         [](ChangeLogBuilder& b) { b.Vamp(1920, 3840, 0); },
         {{FlowAction::Continue, 2500, 3}},
         {"play 1920-3840", "loop 3840>1920", "play 1920-3840", "loop 3840>1920", "play 1920-9600", "end 9600"},
         {"Vamp 1", "Vamp 2", "Vamp 3", " 0"},
         {"on", "off"}},
        {"a cut and a vamp starting at one tick: the cut wins, the vamp is not entered",
         [](ChangeLogBuilder& b) { b.Vamp(3840, 4800, 0).Cut(3840, 5760); },
         {},
         {"play 1920-3840", "cut 3840>5760", "play 5760-9600", "end 9600"},
         {" 0"}},
        {"two vamps with one start: the one ending first is handled first, and again on each outer pass",
         [](ChangeLogBuilder& b) { b.Vamp(1920, 3840, 2).Vamp(1920, 2880, 2); },
         {},
         {"play 1920-2880", "loop 2880>1920", "play 1920-3840", "loop 3840>1920", "play 1920-2880",
          "loop 2880>1920", "play 1920-9600", "end 9600"},
         {"Vamp 1", "Vamp 2", "Vamp 1", "Vamp 2", " 0"},
         {"on", "off"}},
        {"a repeat inside a vamp, both ending at one tick: the inner one first, then the vamp",
         [](ChangeLogBuilder& b) { b.Vamp(1920, 3840, 2).Repeat(2880, 3840, 2); },
         {},
         {"play 1920-3840", "loop 3840>2880", "play 2880-3840", "loop 3840>1920", "play 1920-3840",
          "loop 3840>2880", "play 2880-9600", "end 9600"}},
        {"a vamp of no length (a malformed log) is dropped instead of looping for ever",
         [](ChangeLogBuilder& b) { b.Vamp(3840, 3840, 0).Repeat(5760, 5000, 2); },
         {},
         {"play 1920-9600", "end 9600"},
         {" 0"}},
        {"a vamp ending at the song's end still loops",
         [](ChangeLogBuilder& b) { b.Vamp(7680, kLength, 2); },
         {},
         {"play 1920-9600", "loop 9600>7680", "play 7680-9600", "end 9600"}},
    };
    // Each call builds its own rig, so no loop count or cancelled vamp carries over from one
    // scenario to the next.
    for (const Scenario& s : scenarios) Play(s);
}

TEST(FlowScenarios, CaesurasAndSkipRegions) {
    // A true after the pass number marks a Continue given while the music holds at that tick.
    // Where a vamp ends on a caesura, the loop goes first: pass one jumps from 3840 back to 1920
    // without holding, and only the pass cancelled at 2500 stops at 3840. A Continue at a held
    // caesura leaves a surrounding vamp running, so the music comes round and holds again. In a
    // skip region it jumps to the region's end instead, and 3840 to 5760 is not heard.
    const Scenario scenarios[] = {
        {"a caesura holds until Continue",
         [](ChangeLogBuilder& b) { b.Caesura(3840); },
         {{FlowAction::Continue, 3840, 1, true}},
         {"play 1920-3840", "hold 3840", "play 3840-9600", "end 9600"},
         {" 0", "Caesura 0", " 0"}},
        {"a seek onto a caesura holds there",
         [](ChangeLogBuilder& b) { b.Caesura(3840); },
         {{FlowAction::Seek, 2500, 1, false, 3840}, {FlowAction::Continue, 3840, 1, true}},
         {"play 1920-2500", "seek 2500>3840", "hold 3840", "play 3840-9600", "end 9600"}},
        {"a caesura held inside a vamp that ends after it: Continue releases the caesura, not the vamp",
         [](ChangeLogBuilder& b) { b.Vamp(1920, 5760, 0).Caesura(3840); },
         {{FlowAction::Continue, 3840, 1, true}},
         {"play 1920-3840", "hold 3840", "play 3840-5760", "loop 5760>1920", "play 1920-3840", "hold 3840"},
         {},
         {"on"},
         FlowStepper::Outcome::Held},
        {"vamp [1920,3840) with a caesura at 3840: Continue cancels the vamp, the music holds, Continue releases",
         [](ChangeLogBuilder& b) { b.Vamp(1920, 3840, 0).Caesura(3840); },
         {{FlowAction::Continue, 2500, 2}, {FlowAction::Continue, 3840, 1, true}},
         {"play 1920-3840", "loop 3840>1920", "play 1920-3840", "hold 3840", "play 3840-9600", "end 9600"},
         {"Vamp 1", "Vamp 2", " 0", "Caesura 0", " 0"},
         {"on", "off"}},
        {"Continue inside a skip region seeks to its end",
         [](ChangeLogBuilder& b) { b.Fermata(1920, 5760); },
         {{FlowAction::Continue, 2500, 1}},
         {"play 1920-2500", "seek 2500>5760", "play 5760-9600", "end 9600"},
         {"Skip 0", " 0"},
         {"on", "off"}},
        {"a skip region not released plays through and ends",
         [](ChangeLogBuilder& b) { b.Fermata(1920, 5760); },
         {},
         {"play 1920-9600", "end 9600"},
         {"Skip 0", " 0"},
         {"on", "off"}},
        {"a caesura held inside a skip region is dropped by Continue",
         [](ChangeLogBuilder& b) { b.Fermata(1920, 5760).Caesura(3840); },
         {{FlowAction::Continue, 3840, 1, true}},
         {"play 1920-3840", "hold 3840", "seek 3840>5760", "play 5760-9600", "end 9600"}},
        {"a caesura after the last beat (no countdown) still holds",
         [](ChangeLogBuilder& b) { b.Caesura(9590); },
         {},
         {"play 1920-9590", "hold 9590"},
         {},
         {},
         FlowStepper::Outcome::Held},
    };
    for (const Scenario& s : scenarios) Play(s);
}

TEST(FlowScenarios, ContinueInASkipRegionWithAHeldCaesuraMarksItCancelled) {
    zarn::test::FlowRig rig(Song().Fermata(1920, 5760).Caesura(3840).Build());
    rig.Player().SetPlayerState(PlayerState::Playing);
    FlowStepper stepper(rig.Flow());
    // An ASSERT, because the checks below mean nothing unless the music is really holding at the
    // caesura.
    ASSERT_EQ(stepper.Run(1000), FlowStepper::Outcome::Held);
    EXPECT_TRUE(rig.Flow().HasPendingCaesura());
    // Checked before Continue as well, so the flag seen afterwards must come from that call and
    // not from reaching the caesura.
    EXPECT_FALSE(rig.Flow().GetFermataCanceledCaesura());
    rig.Player().FlowControlExit();
    EXPECT_TRUE(rig.Flow().GetFermataCanceledCaesura());
    EXPECT_FALSE(rig.Flow().HasPendingCaesura());
    // The stepper has not run since Continue, so the jump from 3840 to the region's end is made by
    // FlowControlExit itself.
    EXPECT_EQ(rig.Flow().GetTickIndex(), 5760u);
    // The caesura must leave the queue too, not just stop being pending, so that nothing is left
    // there to hold the music later.
    EXPECT_TRUE(rig.Flow().CaesuraQueueTicks().empty());
}

}  // namespace
