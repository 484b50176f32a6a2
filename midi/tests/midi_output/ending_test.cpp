// How a run ends: the last buffer, a caesura, the engine's disarm; and the
// delayed downbeats of the clocks that played.
#include <gtest/gtest.h>

#include "core/Sources/notifications/names.h"
#include "midi/tests/midi_output/output_fixture.h"

namespace {

using output_test::FillPlan;
using output_test::kTicksPerClock;
using output_test::OutputRig;

// On port 0 for each channel: all notes off, then reset all controllers.
std::vector<std::uint32_t> AllNotesOffWords() {
    std::vector<std::uint32_t> words;
    for (std::uint32_t channel = 0; channel < 16; ++channel) {
        words.push_back(0xB0u | channel | 123u << 8);
        words.push_back(0xB0u | channel | 121u << 8);
    }
    return words;
}

std::vector<std::uint32_t> WordsAfterNotes(OutputRig& rig) {
    std::vector<std::uint32_t> words;
    for (std::uint32_t word : rig.SentWords(0)) {
        if ((word & 0xF0) == 0xB0) words.push_back(word);
    }
    return words;
}

TEST(MidiOutputEnd, LastBufferSilencesDisarmsAndReportsTheStopOnce) {
    midi_test::CallbackRecorder disarms({notify::names::disarmedPlayback});
    OutputRig rig(3, FillPlan::LastAt(2));
    rig.PrimeAndArm();
    rig.Clock(2);
    EXPECT_EQ(rig.PlayedNotes(), (std::vector<int>{0, 1}));
    EXPECT_TRUE(WordsAfterNotes(rig).empty());

    rig.Clock();  // the last buffer
    EXPECT_FALSE(rig.output().PlaybackIsActive());
    EXPECT_EQ(rig.PlayedNotes(), (std::vector<int>{0, 1})) << "the last buffer's own events do not play";
    EXPECT_EQ(WordsAfterNotes(rig), AllNotesOffWords());
    ASSERT_TRUE(rig.WaitForStopped(1));
    EXPECT_EQ(disarms.Names(), std::vector<std::string>{notify::names::disarmedPlayback});

    const auto blocks = rig.loopback().SentBlocks().size();
    rig.Clock(3);
    EXPECT_EQ(rig.loopback().SentBlocks().size(), blocks) << "a buffer after the last one played";
    EXPECT_EQ(rig.StoppedCount(), 1);
}

TEST(MidiOutputEnd, CaesuraLetsItsBufferPlayThenDisarms) {
    midi_test::CallbackRecorder disarms({notify::names::disarmedPlayback});
    OutputRig rig(3, FillPlan::CaesuraAt(1 * kTicksPerClock));
    rig.PrimeAndArm();
    rig.Clock(4);
    EXPECT_EQ(rig.PlayedNotes(), (std::vector<int>{0, 1}));
    EXPECT_FALSE(rig.output().PlaybackIsActive());
    EXPECT_EQ(rig.output().GetTickIndex(), 1 * kTicksPerClock);
    ASSERT_TRUE(rig.WaitForStopped(1));
    EXPECT_EQ(disarms.Names().size(), 1u);
    EXPECT_EQ(rig.StoppedCount(), 1);
}

void MakeEveryFillLast(OutputRig& rig) {
    rig.SetFillHook([](MidiBuffer& buffer) { buffer.SetIsLastBuffer(true); });
}

TEST(MidiOutputEnd, EveryDisarmNotifiesAndOnlyTheOutputsOwnEndsReportAStop) {
    midi_test::CallbackRecorder disarms({notify::names::disarmedPlayback});
    OutputRig rig(3, FillPlan::CaesuraAt(5 * kTicksPerClock));
    rig.PrimeAndArm();              // fills 0-3
    rig.output().DisarmPlayback();  // the engine's
    EXPECT_EQ(disarms.Names().size(), 1u);

    rig.PrimeAndArm();  // fills 4-7
    rig.Clock(2);       // fill 5 is at the caesura
    EXPECT_FALSE(rig.output().PlaybackIsActive());
    EXPECT_EQ(disarms.Names().size(), 2u);

    MakeEveryFillLast(rig);
    rig.PrimeAndArm();
    rig.Clock();
    EXPECT_FALSE(rig.output().PlaybackIsActive());
    EXPECT_EQ(disarms.Names().size(), 3u);

    ASSERT_TRUE(rig.WaitForStopped(2));
    EXPECT_EQ(rig.StoppedCount(), 2) << "the engine's own disarm is no end to report";
}

// Two ends back to back while the stopped thread is still busy with the
// first: both are reported. A wake-up sent while the thread was not waiting
// used to be lost, leaving the player "playing".
TEST(MidiOutputEnd, TwoEndsBackToBackGiveTwoStoppedCallbacks) {
    OutputRig rig;
    MakeEveryFillLast(rig);
    midi_test::Latch firstInside;
    midi_test::Latch release;
    rig.SetStoppedHook([&] {
        if (!firstInside.IsSet()) {
            firstInside.Set();
            release.Wait();
        }
    });
    rig.PrimeAndArm();
    rig.Clock();
    ASSERT_TRUE(firstInside.Wait());

    rig.PrimeAndArm();
    rig.Clock();
    EXPECT_FALSE(rig.output().PlaybackIsActive());
    release.Set();
    ASSERT_TRUE(rig.WaitForStopped(2));
    EXPECT_EQ(rig.StoppedCount(), 2);
}

TEST(MidiOutputDownbeat, OnlyClockNumberZeroSchedulesADelayedDownbeat) {
    OutputRig rig(3, FillPlan::ClocksPerBeat(3));
    rig.PrimeAndArm();
    rig.Clock(7);  // clock numbers 0 1 2 0 1 2 0
    EXPECT_TRUE(rig.Downbeats().empty()) << "a downbeat came before its delay";
    rig.clock()->Advance(300 * clock_test::kMs);
    ASSERT_TRUE(rig.WaitForDownbeats(3));
    // Downbeats arrive in the order they were scheduled: once a later one
    // (clock 9) is in, nothing of clocks 0-6 is still on its way.
    rig.Clock(3);
    rig.clock()->Advance(300 * clock_test::kMs);
    ASSERT_TRUE(rig.WaitForDownbeats(4));
    EXPECT_EQ(rig.Downbeats(),
              (std::vector<unsigned>{0, 3 * kTicksPerClock, 6 * kTicksPerClock, 9 * kTicksPerClock}));
}

}  // namespace
