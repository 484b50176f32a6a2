// Seeks, advances, Continue and reloads from several threads at once, as the
// GUI, MIDI input and engine threads make them. Run under ThreadSanitizer
// (ZARN_SANITIZE=thread) it shows that every shared field is guarded and the
// lock order cannot deadlock; in every build it shows that nothing is lost
// or torn: the flow control stays inside the song.
#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>
#include <vector>

#include "player_core/Sources/flow_control/flow_stepper.h"
#include "tests/support/changelogs/change_log_builder.h"
#include "tests/support/flow_control/flow_rig.h"
#include "tests/support/flow_control/flow_trace_recorder.h"

namespace {

TEST(FlowConcurrency, SeeksAdvancesContinuesAndReloadsTogether) {
    constexpr unsigned int kLength = 19200;
    zarn::test::FlowRig rig(zarn::test::ChangeLogBuilder("S")
                                .Song("1", "One", 480, kLength)
                                .Vamp(1920, 3840, 0)
                                .Caesura(3360)
                                .Repeat(3840, 5760, 2)
                                .Cut(6000, 7000)
                                .Fermata(7680, 9600)
                                .Caesura(9120)
                                .Vamp(9600, 11520, 3)
                                .Caesura(11520)
                                .Cut(12000, 13440)
                                .Osc(13440, "N", "/x")
                                .Marker(2000, "A")
                                .Marker(10000, "B")
                                .Build());
    rig.Player().SetPlayerState(PlayerState::Playing);
    zarn::test::FlowTraceRecorder recorder;
    std::atomic<bool> stop{false};
    std::atomic<int> steps{0};

    std::thread engine([&] {
        FlowStepper stepper(rig.Flow(), &recorder);
        while (!stop.load()) {
            const FlowStepper::Step step = stepper.StepOnce();
            // A seek past the end (the transport's may go there) plays nothing.
            if (step.outcome == FlowStepper::Outcome::Played) {
                EXPECT_LE(step.to, kLength);
            }
            if (step.outcome == FlowStepper::Outcome::Ended) rig.Flow().Seek(0);
            if (step.outcome == FlowStepper::Outcome::Held) rig.Flow().OnCaesuraStop();
            steps.fetch_add(1);
        }
    });
    std::thread transport([&] {
        std::mt19937 random(7);
        std::uniform_int_distribution<unsigned int> tick(0, kLength + 500);
        while (!stop.load()) {
            rig.Player().Seek(tick(random));
            rig.Player().FlowControlExit();
            rig.GuiAt(tick(random) % kLength);
            rig.Player().SeekLeft();
            rig.Player().SeekRight();
            rig.Player().SeekToNextMeasure();
            (void)rig.Flow().VolumeAtTick(tick(random));
        }
    });
    std::thread gui([&] {
        while (!stop.load()) {
            rig.Gui().SendGuiUpdate();
            (void)rig.Player().HasPendingCaesura();
            (void)rig.Player().GetJump();
            std::this_thread::yield();
        }
    });
    for (int i = 0; i < 150; ++i) {
        rig.Flow().NotifyNewChangeLog();
        rig.Flow().SetAttaccaState("1", static_cast<unsigned char>(i % 2));
        std::this_thread::yield();
    }
    // Let the engine get through a few hundred blocks whatever the timing.
    while (steps.load() < 300) std::this_thread::yield();
    stop.store(true);
    engine.join();
    transport.join();
    gui.join();

    EXPECT_GE(rig.Flow().GetTickIndex(), 1920u);
    EXPECT_LE(rig.Flow().GetTickIndex(), kLength);
    EXPECT_FALSE(recorder.Trace().empty());
}

}  // namespace
