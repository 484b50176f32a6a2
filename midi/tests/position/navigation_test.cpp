// Bar lines, the end of the song, MIDI-clock arithmetic, clock numbers and
// the beats left to the end of the song.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>

#include "midi/Sources/position/how_to_play.h"
#include "midi/tests/position/position_fixture.h"

namespace {

using position_test::kEndTick;
using position_test::Song;

class Navigation : public ::testing::Test {
protected:
    HowToPlay Load(const Song& song) {
        HowToPlay tracker(controls_);
        song.LoadInto(tracker);
        return tracker;
    }
    UserControls controls_;
};

TEST_F(Navigation, BarLinesAndTheirEnds) {
    HowToPlay tracker = Load(Song());
    EXPECT_EQ(tracker.GetNextMeasureTickIndex(1000), 1920u);
    EXPECT_EQ(tracker.GetNextMeasureTickIndex(1919), 1920u);
    // A bar line exactly at the tick is neither the next nor the previous one.
    EXPECT_EQ(tracker.GetNextMeasureTickIndex(1920), 3840u);
    EXPECT_EQ(tracker.GetPreviousMeasureTickIndex(1920), 0u);
    EXPECT_EQ(tracker.GetPreviousMeasureTickIndex(1921), 1920u);

    try {
        tracker.GetPreviousMeasureTickIndex(0);
        ADD_FAILURE() << "no SongBegin";
    } catch (const HowToPlay::SongBegin& e) {
        EXPECT_STREQ(e.what(), "");
    }
    try {
        tracker.GetNextMeasureTickIndex(5760);
        ADD_FAILURE() << "no SongEnd";
    } catch (const HowToPlay::SongEnd& e) {
        EXPECT_STREQ(e.what(), "");
    }
    // Callers that let them pass see standard range errors.
    EXPECT_THROW(tracker.GetNextMeasureTickIndex(7000), std::range_error);
    EXPECT_THROW(tracker.GetPreviousMeasureTickIndex(0), std::range_error);
}

TEST_F(Navigation, PositionsPastTheEndAreTheEnd) {
    HowToPlay seeking = Load(Song());
    seeking.Seek(9000);
    EXPECT_EQ(seeking.GetTickIndex(), kEndTick);
    EXPECT_EQ(seeking.GetBarString(), "0004|04");

    HowToPlay advancing = Load(Song());
    advancing.AdvanceToTickIndex(9000);
    EXPECT_EQ(advancing.GetTickIndex(), kEndTick);
    EXPECT_EQ(advancing.GetBarString(), "0004|04");
    // A tick before the current one moves back.
    advancing.AdvanceToTickIndex(500);
    EXPECT_EQ(advancing.GetTickIndex(), 500u);
    EXPECT_EQ(advancing.GetBarString(), "0001|02");
}

TEST_F(Navigation, ClockArithmetic) {
    struct Case {
        unsigned ppqn;
        unsigned tick;
        unsigned roundedDown;
        std::pair<bool, unsigned> next;
    };
    const Case cases[] = {
        {480, 25, 20, {false, 40}},
        {480, 40, 40, {true, 40}},
        {480, 39, 20, {false, 40}},
        {480, 0, 0, {true, 0}},
        {96, 7, 4, {false, 8}},
        // Below 24 ticks per quarter a clock is one tick, never zero.
        {12, 39, 39, {true, 39}},
        {0, 5, 5, {true, 5}},
        // The next clock of the largest tick stays within the tick range.
        {480, 0xFFFFFFFFu, 0xFFFFFFFFu - 15, {false, 0xFFFFFFFFu}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ppqn " << c.ppqn << " tick " << c.tick);
        Song song;
        song.ppqn = c.ppqn;
        HowToPlay tracker = Load(song);
        EXPECT_EQ(tracker.RoundDownToNearestClock(c.tick), c.roundedDown);
        EXPECT_EQ(tracker.GetNextClockTickIndex(c.tick), c.next);
    }
}

TEST_F(Navigation, ClockNumbers) {
    struct Case {
        const char* name;
        Song song;
        unsigned tick;
        int clockNumber;
        int clockNumberAtTick;
    };
    Song oddClick;
    // 3 thirty-seconds: 9 clocks per click, from the beat at 2400 on.
    oddClick.Click(2400, 3840, 3);
    Song noBarLine = Song::Empty();
    noBarLine.Tempo(0, 500000).Meter(0, 4, 4, 24, 8);
    noBarLine.timeline.GetBarsBeats().push_back(TL::BarsBeats(240, 1, 2));
    noBarLine.timeline.GetBarsBeats().push_back(TL::BarsBeats(720, 1, 3));
    Song smallPpqn;
    smallPpqn.ppqn = 12;
    const Case cases[] = {
        {"T at 1000: 50 clocks into the bar", Song(), 1000, 2, 2},
        // Counted from the bar line (39 clocks) for the current position, and
        // from the click edit's start (15 clocks) for a given tick.
        {"click edit of 9 clocks starting on beat 2", oddClick, 2700, 39 % 9, 15 % 9},
        {"no bar line behind: counted from the first entry", noBarLine, 800, 28 % 24, 4 % 24},
        {"before the first entry", noBarLine, 100, 0, 0},
        {"ppqn 12 counts a clock per tick", smallPpqn, 1000, 1000 % 24, 40 % 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HowToPlay tracker = Load(c.song);
        tracker.Seek(c.tick);
        EXPECT_EQ(tracker.GetClockNumber(), c.clockNumber);
        EXPECT_EQ(tracker.GetClockNumberAtTickIndex(c.tick), c.clockNumberAtTick);
    }
}

TEST_F(Navigation, BeatsToTheEndCountClickSubdivisionsAndDuplicates) {
    Song song;
    // Eighth-note clicks in bar 2: subdivisions every 240 ticks, three of
    // which fall on beats and are counted twice.
    song.Click(1920, 3840, 4);
    HowToPlay tracker = Load(song);
    struct Case {
        unsigned tick;
        int clicks;
    };
    for (const Case& c : {Case{0, 22}, Case{479, 22}, Case{2160, 17}, Case{2400, 15}, Case{7200, 0}, Case{7680, 0}}) {
        tracker.Seek(c.tick);
        EXPECT_EQ(tracker.GetClicksToSongEnd(), c.clicks) << "at " << c.tick;
    }

    HowToPlay plain = Load(Song());
    plain.Seek(1000);
    EXPECT_EQ(plain.GetClicksToSongEnd(), 13);
}

TEST_F(Navigation, BeatsToTheEndBeforeTheFirstBeat) {
    Song late = Song::Empty();
    late.Tempo(0, 500000).Meter(0, 4, 4, 24, 8);
    late.timeline.GetBarsBeats().push_back(TL::BarsBeats(480, 1, 1));
    late.timeline.GetBarsBeats().push_back(TL::BarsBeats(960, 1, 2));
    HowToPlay tracker = Load(late);
    tracker.Seek(100);
    EXPECT_EQ(tracker.GetClicksToSongEnd(), 0);
    tracker.Seek(500);
    EXPECT_EQ(tracker.GetClicksToSongEnd(), 1);
}

TEST_F(Navigation, NextDspEventFollowsTranspositionsAndTempoScales) {
    Song song;
    song.Transpose(960, 1920, 2).TempoScale(1920, 2880, 1.2).Transpose(4800, 5760, -1);
    HowToPlay tracker = Load(song);
    struct Case {
        unsigned tick;
        unsigned next;
    };
    for (const Case& c : {Case{0, 960}, Case{960, 1920}, Case{1920, 2880}, Case{3000, 4800}, Case{5760, kEndTick}}) {
        tracker.AdvanceToTickIndex(c.tick);
        EXPECT_EQ(tracker.GetTickIndexOfNextDspEvent(), c.next) << "at " << c.tick;
    }
}

}  // namespace
