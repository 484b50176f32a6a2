// Page turns given for a song land where the import starts their bars: after
// the lead-in bar, counted in the file's meters, each read back by the strict
// import as the page it names.
#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "packaging/Sources/normalise/normalised_song.h"
#include "packaging/Sources/smf/smf_writer.h"
#include "packaging/tests/strict_import.h"

namespace page_turn_ticks_test {

using testing::ElementsAreArray;
using testing::HasSubstr;
using zarn::packaging::NormaliseMidiFile;
using zarn::packaging::NormaliseOptions;
using zarn::packaging::PageAtBar;
using zarn::packaging::SmfTrack;
using zarn::packaging::SmfWriter;

// Ticks in a quarter note, written to the file's header. The expected ticks below are built from
// it, so they follow if it changes: a 4/4 bar is 4 * 480 = 1920 ticks, and a 3/4 or 6/8 bar 3 *
// 480 = 1440.
constexpr uint16_t kPpqn = 480;
constexpr uint32_t k44 = 4 * kPpqn;  // a bar of 4/4
constexpr uint32_t k34 = 3 * kPpqn;  // a bar of 3/4 or 6/8

// A song of one note whose conductor holds the meters and ends at `end`.
SmfWriter Song(const std::vector<std::pair<uint32_t, uint8_t>>& meters, uint32_t end,
               const std::function<void(SmfWriter&)>& more = {}) {
    SmfWriter midi(kPpqn);
    SmfTrack& conductor = midi.AddTrack();
    // 500000 microseconds a quarter, which is 120 beats a minute. The expected positions are in
    // ticks, so the tempo does not enter into them.
    conductor.TrackName("Song").Tempo(0, 500000);
    for (const auto& [tick, numerator] : meters) {
        // 6 means 6/8, any other numerator a count of quarters.
        conductor.TimeSignature(tick, numerator, numerator == 6 ? 3 : 2, 24, 8);
    }
    // The only note ends at tick 240, so it is this end that gives the song its bars: 4 * k44
    // makes four bars of 4/4.
    conductor.EndOfTrack(end);
    // One short note is needed because a file without notes is refused.
    midi.AddTrack().TrackName("Oboe").NoteOn(0, 0, 69, 90).NoteOff(240, 0, 69).EndOfTrack(240);
    // Runs last, so a track it adds follows the conductor and the oboe. The test for empty matters
    // because calling an empty std::function throws.
    if (more) more(midi);
    return midi;
}

// A page turn as the show would see it. The bar name is held beside the tick so that a page is
// checked against the import's own bars and not only against the arithmetic of the test.
struct PageRead {
    uint32_t tick;
    uint32_t page;
    std::string bar;  // the import's name of the bar starting at the tick; "" when none starts there
    bool operator==(const PageRead&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of PageRead
// for failures to print in words.
void PrintTo(const PageRead& read, std::ostream* out) {
    *out << "page " << read.page << " at " << read.tick << " (bar \"" << read.bar << "\")";
}

// Runs the bytes through the strict import and names the bar under each page by looking for a
// first beat at exactly the page's tick. A page that lands inside a bar keeps an empty name and so
// fails the comparison.
std::vector<PageRead> PagesAsImported(const std::vector<uint8_t>& smf) {
    const auto song = packaging_test::ImportSong(smf);
    std::vector<PageRead> pages;
    for (const auto& page : song.GetTimeline().GetPageNums()) {
        std::string bar;
        for (const auto& beat : song.GetTimeline().GetBarsBeats()) {
            if (beat.abs_time() == page.abs_time() && beat.beat_number() == 1) bar = std::string(beat.bar_name());
        }
        pages.push_back({page.abs_time(), page.page_number(), bar});
    }
    return pages;
}

TEST(PageTurnTicks, EachPageTurnsWhereTheImportStartsItsBar) {
    // The third case traced: the file changes to 3/4 at tick 3840, and the lead-in of 1920 moves
    // that to 5760, where bar 3 starts. Bar 5 is two bars of 1440 later, at 8640.
    const struct {
        const char* name;
        SmfWriter file;
        // Bar first, then page: {3, 2} turns to page 2 at bar 3. Bars are counted without the
        // lead-in.
        std::vector<PageAtBar> turns;
        // What the import must find, in order. Page numbers such as 128 and 300 do not fit the
        // 7-bit value of one controller, yet must come back whole.
        std::vector<PageRead> pages;
    } cases[] = {
        {"4/4, after the one-bar lead-in", Song({{0, 4}}, 4 * k44), {{1, 1}, {3, 2}},
         {{k44, 1, "1"}, {k44 + 2 * k44, 2, "3"}}},
        {"a lead-in of the first bar's 6/8", Song({{0, 6}}, 3 * k34), {{2, 4}, {3, 5}},
         {{k34 + k34, 4, "2"}, {k34 + 2 * k34, 5, "3"}}},
        {"bars after a meter change counted in the new meter", Song({{0, 4}, {2 * k44, 3}}, 2 * k44 + 4 * k34),
         {{1, 1}, {2, 2}, {3, 3}, {5, 4}},
         {{k44, 1, "1"}, {2 * k44, 2, "2"}, {k44 + 2 * k44, 3, "3"}, {k44 + 2 * k44 + 2 * k34, 4, "5"}}},
        {"pages past 127 named by the next page controllers", Song({{0, 4}}, 4 * k44), {{1, 127}, {2, 128}, {4, 300}},
         {{k44, 127, "1"}, {2 * k44, 128, "2"}, {4 * k44, 300, "4"}}},
        {"the file's own page turns give way", Song({{0, 4}}, 4 * k44, [](SmfWriter& midi) {
             // The file turns to pages 1 and 2 by itself. Neither may survive beside the given
             // page 7, which lands at 1920 + 1920 = 3840.
             midi.AddTrack().TrackName("PDF").ControlChange(0, 0, 20, 1).ControlChange(k44, 0, 20, 2).EndOfTrack(k44);
         }),
         {{2, 7}}, {{2 * k44, 7, "2"}}},
        {"no page turns, none of the file's either", Song({{0, 4}}, 4 * k44, [](SmfWriter& midi) {
             // An empty list still counts as page turns given, so the file's page 1 must go as
             // well.
             midi.AddTrack().TrackName("PDF").ControlChange(0, 0, 20, 1).EndOfTrack(0);
         }),
         {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NormaliseOptions options;
        options.pageTurns = c.turns;
        const auto song = NormaliseMidiFile(c.file.GetBytes(), options);
        // Compares count and order too, so a leftover page fails, and an empty expectation demands
        // that no page is there.
        EXPECT_THAT(PagesAsImported(song.smf), ElementsAreArray(c.pages));
        // The page track is the show's, so no warning says the song turns no page.
        for (const std::string& warning : song.warnings) {
            // This covers the last case as well, where the result turns no page at all because the
            // list given was empty.
            EXPECT_THAT(warning, testing::Not(HasSubstr("no score page turns")));
        }
    }
}

TEST(PageTurnTicks, ASongsOwnPageTurnsGivingWayIsSaid) {
    const auto file = Song({{0, 4}}, 2 * k44, [](SmfWriter& midi) {
        midi.AddTrack().TrackName("PDF").ControlChange(0, 0, 20, 1).EndOfTrack(0);
    });
    NormaliseOptions options;
    options.pageTurns = std::vector<PageAtBar>{{1, 1}};
    EXPECT_THAT(NormaliseMidiFile(file.GetBytes(), options).warnings,
                testing::Contains(HasSubstr("own score page track was replaced by the page turns given")));
    // Dropping the file's pages for an empty list must be said just as when others take their
    // place.
    options.pageTurns = std::vector<PageAtBar>{};
    EXPECT_THAT(NormaliseMidiFile(file.GetBytes(), options).warnings,
                testing::Contains(HasSubstr("own score page track was replaced by the page turns given")));
    // The options still hold the empty list here. With no page track in the file there is nothing
    // to replace, so no warning may mention pages at all.
    const auto withoutPages = Song({{0, 4}}, 2 * k44);
    EXPECT_THAT(NormaliseMidiFile(withoutPages.GetBytes(), options).warnings,
                testing::Not(testing::Contains(HasSubstr("page"))));
}

// The last bar the song counts takes a page; the bar after it does not.
TEST(PageTurnTicks, APageTurnsOnlyOnABarTheSongHas) {
    // Two bars of 4/4 and two of 3/4: 3840 + 2880 = 6720 ticks.
    const auto file = Song({{0, 4}, {2 * k44, 3}}, 2 * k44 + 2 * k34);
    const auto song = NormaliseMidiFile(file.GetBytes());
    // The lead-in is not counted. The bar numbers tried below rest on this count, so the test
    // stops here if it differs.
    ASSERT_EQ(song.barCount, 4u);
    NormaliseOptions options;
    options.pageTurns = std::vector<PageAtBar>{{4, 1}};
    // Bar 4 starts at tick 5280 of the file, and 1920 later after the lead-in: 7200.
    EXPECT_THAT(PagesAsImported(NormaliseMidiFile(file.GetBytes(), options).smf),
                ElementsAreArray({PageRead{k44 + 2 * k44 + k34, 1, "4"}}));
    // Bar 5 would start at tick 6720 of the file, exactly where the song ends.
    options.pageTurns = std::vector<PageAtBar>{{5, 1}};
    try {
        NormaliseMidiFile(file.GetBytes(), options);
        // Reached only when nothing was thrown. An exception of another type is not caught below
        // and fails the test too.
        ADD_FAILURE() << "bar 5 was taken";
    } catch (const zarn::packaging::SongRefused& refused) {
        EXPECT_THAT(refused.what(), HasSubstr("page 1 begins at bar 5, which the song does not have (it has 4 bars)"));
    }
}

}  // namespace page_turn_ticks_test
