// The song's OSC cues handed to the OSC callback for a span, and the cue
// volume.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "player_core/Sources/flow_control/flow_stepper.h"
#include "player_core/Sources/osc/player_osc_callback.h"
#include "tests/support/changelogs/change_log_builder.h"
#include "tests/support/flow_control/flow_rig.h"

namespace {

using zarn::test::ChangeLogBuilder;
using Texts = std::vector<std::string>;

class RecordingOscCallback : public zarn::PlayerOscCallback {
public:
    void ExecuteEvent(const CL::Osc&, unsigned int) override {}
    void EnqueueEvent(const CL::Osc& cue, unsigned int delay) override {
        std::lock_guard lock(mutex_);
        cues_.push_back(std::to_string(cue.abs_time()) + " " + cue.osc_properties().Message() + " " +
                        std::to_string(delay));
    }
    Texts Cues() {
        std::lock_guard lock(mutex_);
        return cues_;
    }

private:
    std::mutex mutex_;
    Texts cues_;
};

ChangeLogBuilder Song() {
    return ChangeLogBuilder("S")
        .Song("1", "One", 480, 9600)
        .Osc(960, "N", "/a")
        .Osc(1919, "N", "/b")
        .Osc(1920, "N", "/c")
        .Osc(4000, "N", "/zarn/volume -6");
}

TEST(FlowCues, ASpanHandsOverTheCuesFromItsStartToBeforeItsEnd) {
    zarn::test::FlowRig rig(Song().Build());
    // Before the engine's callback arrives the cues are kept, in order.
    rig.Flow().TriggerOsc_(0, 960, 5);
    rig.Flow().TriggerOsc_(960, 1920, 7);
    auto callback = std::make_shared<RecordingOscCallback>();
    rig.Flow().SetOscCallback(callback);
    EXPECT_EQ(callback->Cues(), (Texts{"960 /a 7", "1919 /b 7"}));

    rig.Flow().TriggerOsc_(1920, 1921, 0);
    rig.Flow().TriggerOsc_(1921, 4000, 0);
    rig.Flow().TriggerOsc_(4000, 4000, 0);
    EXPECT_EQ(callback->Cues(), (Texts{"960 /a 7", "1919 /b 7", "1920 /c 0"}));
}

TEST(FlowCues, TheStepperTriggersEachCueOnce) {
    zarn::test::FlowRig rig(Song().Build());
    auto callback = std::make_shared<RecordingOscCallback>();
    rig.Flow().SetOscCallback(callback);
    FlowStepper stepper(rig.Flow());
    stepper.SetOscDelay(12);
    EXPECT_EQ(stepper.Run(10000), FlowStepper::Outcome::Ended);
    EXPECT_EQ(callback->Cues(), (Texts{"1920 /c 12", "4000 /zarn/volume -6 12"}));
}

TEST(FlowCues, TheStepperSwitchedOffTriggersNoCueAndCatchesNoneUpLater) {
    zarn::test::FlowRig rig(Song().Build());
    auto callback = std::make_shared<RecordingOscCallback>();
    rig.Flow().SetOscCallback(callback);
    FlowStepper stepper(rig.Flow());
    stepper.SetTriggerOsc(false);
    while (stepper.GetPosition() < 3000) stepper.StepOnce();
    EXPECT_EQ(callback->Cues(), Texts{});
    // Switched on again: only the cues still ahead come.
    stepper.SetTriggerOsc(true);
    EXPECT_EQ(stepper.Run(10000), FlowStepper::Outcome::Ended);
    EXPECT_EQ(callback->Cues(), (Texts{"4000 /zarn/volume -6 0"}));
}

// A cue on the song's end tick lies in no span [from, end): it goes once
// when the music ends there by itself, after those of the last span, and
// not when the playhead was put there.
struct EndCase {
    const char* name;
    std::function<void(ChangeLogBuilder&)> edit;
    // Moves the playhead with the stepper running; null: plays from the start.
    std::function<void(ShowControl&, FlowStepper&)> move;
    Texts cues;
};

class CueOnTheEndTick : public ::testing::TestWithParam<EndCase> {};

TEST_P(CueOnTheEndTick, GoesOnceWhenTheMusicEndsThere) {
    const EndCase& c = GetParam();
    ChangeLogBuilder log = ChangeLogBuilder("S")
                               .Song("1", "One", 480, 9600)
                               .Osc(9120, "N", "/before")
                               .Osc(9600, "N", "/end/stop")
                               .Osc(9600, "N", "/end/go");
    if (c.edit) c.edit(log);
    zarn::test::FlowRig rig(log.Build());
    auto callback = std::make_shared<RecordingOscCallback>();
    rig.Flow().SetOscCallback(callback);
    FlowStepper stepper(rig.Flow());
    if (c.move) c.move(rig.Flow(), stepper);
    int musicEnded = 0;
    for (int i = 0; i < 20000; ++i) {
        const FlowStepper::Step step = stepper.StepOnce();
        if (step.musicEnded) ++musicEnded;
        if (step.outcome == FlowStepper::Outcome::Ended) {
            // Asked again, the end is not news.
            EXPECT_FALSE(stepper.StepOnce().musicEnded);
            break;
        }
        ASSERT_EQ(step.outcome, FlowStepper::Outcome::Played) << "at " << step.from;
    }
    EXPECT_EQ(stepper.GetPosition(), 9600u);
    EXPECT_EQ(callback->Cues(), c.cues);
    const bool endHeard = !c.cues.empty() && c.cues.back().find("/end") != std::string::npos;
    EXPECT_EQ(musicEnded, endHeard ? 1 : 0);
}

const Texts kEndOnce{"9120 /before 0", "9600 /end/stop 0", "9600 /end/go 0"};

INSTANTIATE_TEST_SUITE_P(
    FlowCues, CueOnTheEndTick,
    ::testing::Values(
        EndCase{"PlayedToTheEnd", nullptr, nullptr, kEndOnce},
        // The loop end comes first: the end tick is reached on the last pass only.
        EndCase{"RepeatEndingAtTheEnd", [](ChangeLogBuilder& log) { log.Repeat(7680, 9600, 2); }, nullptr,
                {"9120 /before 0", "9120 /before 0", "9600 /end/stop 0", "9600 /end/go 0"}},
        EndCase{"CutRunningToTheEnd", [](ChangeLogBuilder& log) { log.Cut(8640, 9600); }, nullptr,
                {"9600 /end/stop 0", "9600 /end/go 0"}},
        // Nothing holds at the end: the song ends, and so does its music.
        EndCase{"CaesuraOnTheEnd", [](ChangeLogBuilder& log) { log.Caesura(9600); }, nullptr, kEndOnce},
        EndCase{"SeekToTheEnd", nullptr,
                [](ShowControl& flow, FlowStepper& stepper) {
                    stepper.StepOnce();
                    flow.Seek(9600);
                },
                {}},
        EndCase{"SeekIntoACutRunningToTheEnd", [](ChangeLogBuilder& log) { log.Cut(8640, 9600); },
                [](ShowControl& flow, FlowStepper& stepper) {
                    stepper.StepOnce();
                    flow.Seek(9000);
                },
                {}},
        // The first ending was heard; so is the second.
        EndCase{"PlayedAgainFromTheTop", nullptr,
                [](ShowControl& flow, FlowStepper& stepper) {
                    EXPECT_EQ(stepper.Run(20000), FlowStepper::Outcome::Ended);
                    flow.Seek(1920);
                },
                {"9120 /before 0", "9600 /end/stop 0", "9600 /end/go 0", "9120 /before 0", "9600 /end/stop 0",
                 "9600 /end/go 0"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FlowCues, VolumeFollowsTheCuesOnlyWithOscProcessing) {
    zarn::test::FlowRig rig(Song().Build());
    EXPECT_EQ(rig.Flow().VolumeAtTick(5000), 1.0);
    rig.Flow().DoOscProcessing(true);
    EXPECT_DOUBLE_EQ(rig.Flow().VolumeAtTick(5000), 0.5011872336272722);
    EXPECT_DOUBLE_EQ(rig.Flow().VolumeAtTick("1", 5000), 0.5011872336272722);
    EXPECT_EQ(rig.Flow().VolumeAtTick(3000), 1.0);
    rig.Flow().DoOscProcessing(false);
    EXPECT_EQ(rig.Flow().VolumeAtTick("1", 5000), 1.0);
}

}  // namespace
