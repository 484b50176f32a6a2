// The song's OSC cues handed to the OSC callback for a span, and the cue
// volume.
#include <gtest/gtest.h>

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
