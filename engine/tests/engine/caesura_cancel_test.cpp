// Pause during a caesura's countdown, pressed at its clocks: once the
// flow control has reached the caesura (the hold is pending), the press
// cancels the hold and the music plays through without a gap longer than one
// buffer; before that it is an ordinary pause. Never is it ignored.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/tests/engine/engine_rig.h"

namespace engine_test {
namespace {

constexpr unsigned int kCaesura = 4800;  // beat 10: key 46 is struck there
constexpr int kCountdownClocks = 4 * 24;

CL::ChangeLog CaesuraLog() { return WithSongTwo(BeatLog().Caesura(kCaesura)); }

std::int64_t ClockOfKey(const std::vector<Note>& notes, int key) {
    for (const Note& note : notes) {
        if (note.key == key && note.channel == 0) return note.clock;
    }
    return -1;
}

// Clocks from Play until the run stops at the caesura, without a press.
int ClocksToTheHold() {
    EngineRig rig(CaesuraLog());
    rig.Player().Play();
    int clocks = 0;
    while (rig.Engine().Clock().GetPlaybackIsArmed() && clocks < 400) {
        rig.Step();
        ++clocks;
    }
    EXPECT_TRUE(rig.WaitState(PlayerState::Paused, kPatience));
    return clocks;
}

// The run's last clock before a hold plays no music: the place heard goes
// on to the caesura and never back to where that buffer stood a ring ago.
TEST(EngineCaesuraCancel, TheHeardPlaceNeverGoesBackBeforeTheHold) {
    EngineRig rig(CaesuraLog());
    rig.Player().Play();
    unsigned int last = 0;
    for (int clocks = 0; rig.Engine().Clock().GetPlaybackIsArmed() && clocks < 400; ++clocks) {
        rig.Step();
        const ke2::EnginePlayer::HeardAt heard = rig.Engine().GetHeardAt();
        if (!heard.sounding) continue;
        ASSERT_GE(heard.tick, last) << "after " << clocks << " clocks";
        last = heard.tick;
    }
    EXPECT_TRUE(rig.WaitState(PlayerState::Paused, kPatience));
    EXPECT_LT(last, kCaesura);
    EXPECT_EQ(rig.Engine().GetHeardTick(), kCaesura);
}

TEST(EngineCaesuraCancel, PauseAtEachClockOfTheCountdownCancelsOrPausesButIsNeverIgnored) {
    const int hold = ClocksToTheHold();
    ASSERT_GT(hold, kCountdownClocks);
    int cancelled = 0;
    // Every clock of the countdown's last beat, where the hold becomes
    // pending, and every fourth clock before it.
    for (int clock = hold - kCountdownClocks; clock < hold; clock += clock < hold - 24 ? 4 : 1) {
        SCOPED_TRACE("Pause after " + std::to_string(clock) + " clocks; the hold comes at " + std::to_string(hold));
        EngineRig rig(CaesuraLog());
        rig.Player().Play();
        rig.Step(clock);
        // The facade's rule: with the hold pending, Pause cancels it.
        const bool pending = rig.Engine().HasPendingCaesura();
        rig.Player().Pause(false);
        if (!pending) {
            EXPECT_EQ(rig.Player().GetState(), static_cast<unsigned char>(PlayerState::Paused));
            const std::size_t notes = rig.Notes().size();
            rig.Step(30);
            EXPECT_EQ(rig.Notes().size(), notes) << "a paused player plays nothing";
            continue;
        }
        ++cancelled;
        // Plain clocks: a run that stopped and started again would lose
        // those that came meanwhile, as a real clock does.
        rig.Step(60);
        EXPECT_EQ(rig.Player().GetState(), static_cast<unsigned char>(PlayerState::Playing)) << "the hold came anyway";
        EXPECT_FALSE(rig.Engine().HasPendingCaesura());
        const auto notes = rig.Notes();
        const std::int64_t before = ClockOfKey(notes, 45);
        const std::int64_t through = ClockOfKey(notes, 46);
        if (through < 0) {
            ADD_FAILURE() << "the music did not go on through the caesura";
            continue;
        }
        EXPECT_GE(through - before, 24);
        EXPECT_LE(through - before, 25) << "the note at the caesura is more than one clock late";
        // The countdown runs to its last value at the caesura, as when it
        // holds, and the status line clears after it.
        EXPECT_EQ(rig.Flow().Statuses(), (std::vector<std::string>{"", "Caesura 4", "Caesura 3", "Caesura 2",
                                                                   "Caesura 1", "Caesura 0", ""}));
        rig.Player().Stop();
    }
    EXPECT_GE(cancelled, 2) << "the clocks with the hold pending were not reached";
}

}  // namespace
}  // namespace engine_test
