// The repair of paired events whose start lies after their end.
#include <gtest/gtest.h>

#include <string>

#include "core/Sources/changelog/editor.h"
#include "core/tests/editor/editor_test_support.h"

namespace {

using namespace editor_test;

// Puts events with start after end into the active change log, runs the repair on it without
// building an editor, and compares the stored spans with the returned count. The first test also
// follows the optional text report, and the second covers several kinds in two songs and then runs
// the repair again.
TEST(FixInvertedPairedEventsTest, SwapsTheTicksAndReportsTheRepairs) {
    const zarn_midi::ShowData show = zarn::test::BuildShow("Show", TwoSongs());
    zarn::test::ActiveChangeLogScope active(TwoSongLog().Cut(2000, 1000).Build());
    // Text already present shows that the report is appended, not written over it.
    std::string text = "Before\n";
    EXPECT_EQ(CL::FixInvertedPairedEvents(show, &text), 1u);
    EXPECT_EQ(SpansOf(StoredSong().GetCuts()), (Spans{{1000, 2000}}));
    // A beat is 480 ticks and a bar 1920, so 2000 is 80 ticks into bar 1, beat 1, and 1000 is 40
    // ticks into bar 0, beat 3. The asterisk goes with ticks that are off the beat.
    EXPECT_EQ(text,
              "Before\n"
              "Edits to song 12\n"
              "  HistoryAction:\n"
              "  {\n"
              "    HistoryItem modified:\n"
              "      Original:\n"
              "        Cut:  code=0x42, start=0001|01* (2000), end=0000|03* (1000), value=0\n"
              "      Edited:\n"
              "        Cut:  code=0x42, start=0000|03* (1000), end=0001|01* (2000), value=0\n"
              "  }\n"
              "\n");
    EXPECT_TRUE(WriterLockIsFree());
}

TEST(FixInvertedPairedEventsTest, RepairsEveryKindOfEverySongButAmbientEffects) {
    const zarn_midi::ShowData show = zarn::test::BuildShow("Show", TwoSongs());
    zarn::test::ChangeLogBuilder builder("Show");
    builder.Song("1", "Song 1", 480, 7680)
        .Vamp(1920, 960)
        .Vamp(2880, 3840)
        .Vamp(5760, 4800)
        .Song("12", "Song 12", 480, 7680)
        .Repeat(960, 480)
        .Transpose(1920, 1440, 2)
        .TempoScale(2880, 2400, 1.5)
        .Click(3840, 1920, 8)
        .Fermata(4800, 4320)
        .Ambient(6720, 5760, zarn::test::SfxProps("rain"));
    zarn::test::ActiveChangeLogScope active(builder.Build());
    // Two of song 1's three vamps are inverted, and song 12 has five inverted events besides the
    // ambient one: 2 + 5 = 7.
    EXPECT_EQ(CL::FixInvertedPairedEvents(show), 7u);

    EXPECT_EQ(SpansOf(StoredSong("1").GetVamps()), (Spans{{960, 1920}, {2880, 3840}, {4800, 5760}}));
    const CL::SongLog song = StoredSong("12");
    EXPECT_EQ(SpansOf(song.GetRepeats()), (Spans{{480, 960}}));
    EXPECT_EQ(SpansOf(song.GetTranspositions()), (Spans{{1440, 1920}}));
    EXPECT_EQ(SpansOf(song.GetTempoScales()), (Spans{{2400, 2880}}));
    EXPECT_EQ(SpansOf(song.GetClicks()), (Spans{{1920, 3840}}));
    EXPECT_EQ(SpansOf(song.GetFermatas()), (Spans{{4320, 4800}}));
    EXPECT_EQ(SpansOf(song.GetSfxAmbients()), (Spans{{6720, 5760}}));
    // The ambient effect is still inverted, yet it is not counted, so a second run reports no
    // repairs.
    EXPECT_EQ(CL::FixInvertedPairedEvents(show), 0u);
}

}  // namespace
