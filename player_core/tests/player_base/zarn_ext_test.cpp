// Neighbouring markers and songs, and the facade's timeline copy.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/Sources/changelog/change_log.h"
#include "player_core/Sources/navigation/zarn_ext.h"
#include "tests/support/changelogs/change_log_builder.h"
#include "tests/support/shows/show_builder.h"

namespace {

// Returns the message of the expected error type. Other exception types pass through and fail the
// test, and a call that throws nothing yields a text that matches no expected message.
template <class Error>
std::string ErrorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const Error& e) {
        return e.what();
    }
    return "(nothing thrown)";
}

// Both searches are strict, so a marker on the tick itself is neither next nor previous: at 1000
// the next is 5000 and the previous falls back to 0. The two ends differ: no next marker throws,
// while no previous one returns 0, the song's start.
TEST(ZarnExtMarkers, NextAndPreviousMarkerOfATick) {
    const CL::ChangeLog log =
        zarn::test::ChangeLogBuilder("Show").Song("1", "Song").Marker(1000, "A").Marker(5000, "B").Build();
    const CL::SongLog& song = *log.GetSongLog("1");
    struct Case {
        unsigned int tick;
        std::string next;  // the tick, or the error's text
        unsigned int previous;
    };
    const Case cases[] = {
        {0, "1000", 0},
        {999, "1000", 0},
        {1000, "5000", 0},
        {1001, "5000", 1000},
        {5000, "no next marker found", 1000},
        {5001, "no next marker found", 5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("tick " + std::to_string(c.tick));
        std::string next;
        // Only the forward search is wrapped, so the previous marker is checked even when there is
        // no next one.
        try {
            next = std::to_string(zarn_ext::get_next_marker_time(c.tick, song));
        } catch (const zarn_ext::NoNextMarker& e) {
            next = e.what();
        }
        EXPECT_EQ(next, c.next);
        EXPECT_EQ(zarn_ext::get_previous_marker_time(c.tick, song), c.previous);
    }
}

// A song without markers gets its own message, distinct from that for a tick past the last marker.
// The backward search still returns 0 instead of throwing.
TEST(ZarnExtMarkers, ASongWithoutMarkers) {
    const CL::ChangeLog log = zarn::test::ChangeLogBuilder("Show").Song("1", "Song").Build();
    const CL::SongLog& song = *log.GetSongLog("1");
    EXPECT_EQ(ErrorOf<zarn_ext::NoNextMarker>([&] { zarn_ext::get_next_marker_time(0, song); }), "no markers");
    EXPECT_EQ(zarn_ext::get_previous_marker_time(5000, song), 0u);
}

// Songs 3 and 11 are marked as attacca and are passed over, so the song after 2 is 10 and the song
// before 10 is 2. Numbers compare as numbers; as text, "10" would sort before "2".
TEST(ZarnExtSongs, NeighboursInNumericOrderPassOverSkippedSongs) {
    const CL::ChangeLog log = zarn::test::ChangeLogBuilder("Show")
                                  .Song("1", "One")
                                  .Song("2", "Two")
                                  .Song("3", "Three")
                                  .Attacca(2)
                                  .Song("10", "Ten")
                                  .Song("11", "Eleven")
                                  .Attacca(2)
                                  .Build();
    struct Case {
        std::string song;
        std::string after;
        std::string before;
    };
    // A skipped song can still be the starting point: 3 has the neighbours 10 and 2. Song 10 has
    // no next one, because only the skipped 11 follows.
    const Case cases[] = {
        {"1", "2", "no previous song"},
        {"2", "10", "1"},
        {"3", "10", "2"},
        {"10", "no next song", "2"},
        // A number the change log lacks still has neighbours.
        {"5", "10", "2"},
        {"0", "1", "no previous song"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("song " + c.song);
        std::string after;
        try {
            after = zarn_ext::get_song_after(log, c.song);
        } catch (const zarn_ext::EndOfShow& e) {
            after = e.what();
        }
        std::string before;
        try {
            before = zarn_ext::get_song_before(log, c.song);
        } catch (const zarn_ext::StartOfShow& e) {
            before = e.what();
        }
        EXPECT_EQ(after, c.after);
        EXPECT_EQ(before, c.before);
    }
}

// A caller can catch std::out_of_range for either end without naming EndOfShow or StartOfShow.
// With a single song, both ends are hit from the same number.
TEST(ZarnExtSongs, TheEndsOfTheShowAreRangeErrors) {
    const CL::ChangeLog log = zarn::test::ChangeLogBuilder("Show").Song("1", "One").Build();
    EXPECT_THROW(zarn_ext::get_song_after(log, "1"), std::out_of_range);
    EXPECT_THROW(zarn_ext::get_song_before(log, "1"), std::out_of_range);
}

// Compares the copy before changing it, then edits the copy's sequences to show that they are not
// shared with the source.
TEST(ZarnExtTimeline, TheCopyHasItsOwnSequencesAndNewTicks) {
    const zarn_midi::ShowData show = zarn::test::BuildShow(
        "Show", {zarn::test::SongDef{.number = "1", .name = "Song", .ppqn = 480, .length = 3840, .pages = {{0, 1}, {1920, 2}}}});
    const TL::Timeline& source = show.GetSongData("1").GetTimeline();
    TL::Timeline copy = zarn_ext::copy_timeline(source);
    EXPECT_TRUE(copy == source);
    // The copy starts with both MIDI ticks at 0.
    EXPECT_EQ(copy.GetMidiStartTicks(), 0u);
    EXPECT_EQ(copy.GetMidiEndTicks(), 0u);

    copy.GetBarsBeats().push_back(TL::BarsBeats(3840, "9", 1));
    copy.GetPageNums().clear();
    // The song is 3840 ticks long at 480 per beat, which gives 8 entries. The ninth was added to
    // the copy only.
    EXPECT_EQ(source.GetBarsBeats().size(), 8u) << "the source's entries are untouched";
    EXPECT_EQ(source.GetPageNums().size(), 2u);
}

}  // namespace
