// The clock's position and tempo, and its use as a partial change.
#include <gtest/gtest.h>

#include "midi/Sources/clocks/clock_state.h"

namespace {

struct BeatsCase {
    int clocksPerClick;
    double clockTime;
    double beatsPerMinute;
};

TEST(ClockState, BeatsPerMinuteIsTheClickRate) {
    const BeatsCase cases[] = {
        {24, 1.0 / 48, 120.0},  // quarter-note clicks at 120
        {12, 1.0 / 48, 240.0},  // eighth-note clicks of the same tempo
        {36, 1.0 / 48, 80.0},   // dotted quarters
        {24, 0.025, 100.0},
        {24, 0.0, 0.0},  // no rate yet
        {0, 0.025, 0.0},
    };
    for (const auto& c : cases) {
        const ClockState state(0, 0, 20, c.clocksPerClick, c.clockTime);
        EXPECT_DOUBLE_EQ(state.GetBeatsPerMinute(), c.beatsPerMinute)
            << c.clocksPerClick << " clocks per click, " << c.clockTime << " s";
    }
}

struct AdvanceCase {
    int clockNumber;
    int clocksPerClick;
    int nextClockNumber;
};

TEST(ClockState, AdvanceCountsClocksWithinTheClickAndMovesTheTick) {
    const AdvanceCase cases[] = {
        {0, 24, 1},
        {22, 24, 23},
        {23, 24, 0},  // the downbeat
        {11, 12, 0},
        {20, 12, 0},  // clocks per click shrank below the count: back to the downbeat
    };
    for (const auto& c : cases) {
        ClockState state(1000, c.clockNumber, 20, c.clocksPerClick, 0.025);
        state.AdvanceClock();
        EXPECT_EQ(state.GetClockNumber(), c.nextClockNumber) << c.clockNumber << " of " << c.clocksPerClick;
        EXPECT_EQ(state.GetTickIndex(), 1020u);
    }

    ClockState state(0, 0, 20, 24, 0.025);
    for (int i = 0; i < 48; ++i) state.AdvanceClock();
    EXPECT_EQ(state.GetTickIndex(), 960u);
    EXPECT_EQ(state.GetClockNumber(), 0);
}

TEST(ClockState, AssignmentCopiesOnlyTheValuesThatAreSet) {
    ClockState state(400, 3, 20, 24, 0.025);

    ClockState change;
    EXPECT_FALSE(change.IsClockTimeSet());
    change.SetClockTime(0.02);
    change.SetClocksPerClick(12);
    state = change;
    EXPECT_EQ(state.GetTickIndex(), 400u);
    EXPECT_EQ(state.GetClockNumber(), 3);
    EXPECT_EQ(state.GetTicksPerClock(), 20u);
    EXPECT_EQ(state.GetClocksPerClick(), 12);
    EXPECT_DOUBLE_EQ(state.GetClockTime(), 0.02);

    // Into an empty state: only the copied values become set.
    ClockState partial;
    partial = change;
    EXPECT_TRUE(partial.IsClockTimeSet());
    EXPECT_TRUE(partial.IsClocksPerClickSet());
    EXPECT_FALSE(partial.IsTickIndexSet());
    EXPECT_FALSE(partial.IsClockNumberSet());
    EXPECT_FALSE(partial.IsTicksPerClockSet());

    // Merging a later change into a stored one keeps both.
    ClockState tickChange;
    tickChange.SetTickIndex(960);
    partial = tickChange;
    EXPECT_EQ(partial.GetTickIndex(), 960u);
    EXPECT_DOUBLE_EQ(partial.GetClockTime(), 0.02);

    // A copy is the same partial change.
    const ClockState copy(partial);
    EXPECT_FALSE(copy.IsClockNumberSet());
    EXPECT_EQ(copy.GetTickIndex(), 960u);

    const ClockState& same = state;
    state = same;  // self-assignment leaves it alone
    EXPECT_EQ(state.GetClocksPerClick(), 12);
}

}  // namespace
