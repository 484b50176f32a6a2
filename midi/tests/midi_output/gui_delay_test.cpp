// The adjustable delay of the GUI's downbeats.
#include <gtest/gtest.h>

#include "midi/tests/midi_output/output_fixture.h"

namespace {

using midi_test::GuiRecorder;
using output_test::OutputRig;

// Keeps the delay values, in milliseconds, in the order they were sent. Draining also empties the
// recorder, so each call sees just what came since the last one.
std::vector<int> DelayMessages(GuiRecorder& gui) {
    std::vector<int> values;
    for (const auto& event : gui.Drain()) {
        if (event.type == GuiRecorder::kGuiDelay) values.push_back(event.value);
    }
    return values;
}

TEST(MidiOutputGuiDelay, StepsByTenMillisecondsWithinZeroAndAQuarterSecond) {
    GuiRecorder gui;
    OutputRig rig;
    EXPECT_DOUBLE_EQ(rig.output().GetGuiDelaySeconds(), 0.22);
    for (int i = 0; i < 4; ++i) rig.output().IncreaseGuiDelay();
    // From 220 ms the fourth step would pass 250: the value stays there, but a message is still
    // sent.
    EXPECT_EQ(DelayMessages(gui), (std::vector<int>{230, 240, 250, 250}));

    for (int i = 0; i < 30; ++i) rig.output().DecreaseGuiDelay();
    const auto down = DelayMessages(gui);
    ASSERT_EQ(down.size(), 30u);
    EXPECT_EQ(down.front(), 240);
    // From 250 ms the 25th step down, index 24, reaches 0, and the last five repeat it.
    EXPECT_EQ(down[24], 0);
    EXPECT_EQ(down.back(), 0);
    EXPECT_EQ(rig.output().GetGuiDelaySeconds(), 0.0);
}

TEST(MidiOutputGuiDelay, ADisarmDropsPendingDownbeats) {
    OutputRig rig(3, output_test::FillPlan::ClocksPerBeat(1));  // every clock is a downbeat
    rig.PrimeAndArm();
    rig.Clock();  // tick 0
    // The clock has not moved since tick 0, so its delayed downbeat is still pending here.
    rig.output().DisarmPlayback();
    rig.clock()->Advance(clock_test::kSecond);
    // The next run's downbeat arrives alone: tick 0 was dropped.
    rig.PrimeAndArm();
    rig.Clock();
    rig.clock()->Advance(clock_test::kSecond);
    ASSERT_TRUE(rig.WaitForDownbeats(1));
    const auto downbeats = rig.Downbeats();
    // WaitForDownbeats may return with more than one, so the exact count is checked separately.
    ASSERT_EQ(downbeats.size(), 1u);
    EXPECT_NE(downbeats[0], 0u);
}

}  // namespace
