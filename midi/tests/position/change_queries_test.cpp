// The change queries that the GUI update asks every round, and the song-end
// rule of the edits.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "midi/Sources/position/how_to_play.h"
#include "midi/tests/position/position_fixture.h"

namespace {

using position_test::kClockTime;
using position_test::kEndTick;
using position_test::Song;

// One round of the nine item queries, in a fixed order:
// bar, click, key, marker, meter, page, tempo, tempo scale, transposition.
using Round = std::array<bool, 9>;

Round Ask(HowToPlay& tracker) {
    return {tracker.UpdateBar(),   tracker.UpdateClick(),      tracker.UpdateKey(),
            tracker.UpdateMarker(), tracker.UpdateMeter(),     tracker.UpdatePageNumber(),
            tracker.UpdateTempo(),  tracker.UpdateTempoScale(), tracker.UpdateTransposition()};
}

std::string Show(const Round& round) {
    static const char* const names[] = {"bar", "click", "key", "marker", "meter", "page", "tempo", "scale", "transpose"};
    std::string text;
    for (size_t i = 0; i < round.size(); ++i) {
        if (round[i]) text += std::string(text.empty() ? "" : " ") + names[i];
    }
    return text.empty() ? "nothing" : text;
}

// Song T with a page and a marker at tick 0 and three edits over beat 2.
Song EveryKind() {
    Song song;
    song.Page(0, 1).Marker(0, "Top").Click(480, 960, 4).TempoScale(480, 960, 1.5).Transpose(480, 960, 2);
    return song;
}

TEST(ChangeQueries, RoundsAfterLoadingStepsAndSeeks) {
    UserControls controls;
    HowToPlay tracker(controls);
    EveryKind().LoadInto(tracker);
    const std::string all = "bar click key marker meter page tempo scale transpose";
    const std::string timeline = "bar key marker meter page tempo";

    struct Step {
        const char* what;
        char kind;  // 'a' advance, 's' seek, '-' ask again without moving
        unsigned tick;
        const char* expected;
    };
    const Step steps[] = {
        {"first round after loading", '-', 0, timeline.c_str()},
        {"second round", '-', 0, "nothing"},
        {"a step that changes nothing", 'a', 100, "nothing"},
        {"onto beat 2, where the edits start", 'a', 480, "bar click scale transpose"},
        // Only the active flags shift: the bar is reported again, the edits not.
        {"the same tick again", 'a', 480, "bar"},
        {"and again", 'a', 480, "bar"},
        {"a later tick in the same beat", 'a', 500, "nothing"},
        {"onto beat 3, where the edits end", 'a', 960, "bar click scale transpose"},
        {"past them", 'a', 1000, "nothing"},
        {"a seek reports everything reached", 's', 1000, all.c_str()},
        // Until the next forward step the bar differs from the first entry,
        // which a seek makes the previous one.
        {"after the seek's round", '-', 1000, "bar"},
        {"a forward step settles it", 'a', 1100, "nothing"},
        {"a step back is a seek", 'a', 10, timeline.c_str()},
        {"and its second round", '-', 10, "nothing"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.kind == 'a') tracker.AdvanceToTickIndex(step.tick);
        if (step.kind == 's') tracker.Seek(step.tick);
        EXPECT_EQ(Show(Ask(tracker)), step.expected);
    }
}

TEST(ChangeQueries, CombinedQueriesAskBothItems) {
    UserControls controls;
    HowToPlay tracker(controls);
    Song song;
    song.TempoScale(0, 960, 1.5).Click(0, 960, 4);
    song.LoadInto(tracker);
    // Loading clears the active flags and finds the edits active at tick 0,
    // which reads as a change until the next step; a second seek settles it.
    tracker.Seek(0);
    // Both sides are asked, so neither is left for a later round.
    EXPECT_TRUE(tracker.UpdateClockTime());
    EXPECT_FALSE(tracker.UpdateTempo());
    EXPECT_FALSE(tracker.UpdateTempoScale());
    EXPECT_TRUE(tracker.UpdateClocksPerClick());
    EXPECT_FALSE(tracker.UpdateMeter());
    EXPECT_FALSE(tracker.UpdateClick());
    EXPECT_FALSE(tracker.UpdateClockTime());
    EXPECT_FALSE(tracker.UpdateClocksPerClick());
}

TEST(ChangeQueries, SendMarkerAndSongTitleOncePerSong) {
    UserControls controls;
    HowToPlay tracker(controls);
    Song song;
    song.LoadInto(tracker);
    EXPECT_TRUE(tracker.GetSendMarkerAndSongTitle());
    EXPECT_FALSE(tracker.GetSendMarkerAndSongTitle());
    tracker.Seek(2000);
    EXPECT_FALSE(tracker.GetSendMarkerAndSongTitle());
    song.LoadInto(tracker);
    EXPECT_TRUE(tracker.GetSendMarkerAndSongTitle());
    EXPECT_FALSE(tracker.GetSendMarkerAndSongTitle());
}

TEST(ChangeQueries, MarkerAheadIsReturnedButNotReported) {
    UserControls controls;
    HowToPlay tracker(controls);
    Song song;
    song.Marker(2000, "Chorus").Marker(4000, "Bridge");
    song.LoadInto(tracker);

    tracker.AdvanceToTickIndex(1000);
    EXPECT_EQ(tracker.GetMarkerString(), "Chorus");
    EXPECT_EQ(tracker.GetMarkerTickIndex(), 2000u);
    EXPECT_FALSE(tracker.UpdateMarker());

    tracker.AdvanceToTickIndex(2000);
    EXPECT_TRUE(tracker.UpdateMarker());
    EXPECT_FALSE(tracker.UpdateMarker());
    tracker.AdvanceToTickIndex(4100);
    EXPECT_TRUE(tracker.UpdateMarker());
    EXPECT_EQ(tracker.GetMarker().value(), "Bridge");
    // After a seek the first marker counts as reported once marked so.
    tracker.Seek(2500);
    tracker.SetMarkerUpdated(true);
    EXPECT_FALSE(tracker.UpdateMarker());
}

TEST(ChangeQueries, PageNumbers) {
    UserControls controls;
    HowToPlay without(controls);
    Song().LoadInto(without);
    EXPECT_FALSE(without.UpdatePageNumber());
    EXPECT_EQ(without.GetPageNumberValue(), 1);

    HowToPlay with(controls);
    Song song;
    song.Page(960, 7).Page(3840, 8);
    song.LoadInto(with);
    // The first page lies ahead: its number is answered, its change is not.
    EXPECT_EQ(with.GetPageNumberValue(), 7);
    EXPECT_FALSE(with.UpdatePageNumber());
    with.AdvanceToTickIndex(960);
    EXPECT_TRUE(with.UpdatePageNumber());
    with.AdvanceToTickIndex(4000);
    EXPECT_TRUE(with.UpdatePageNumber());
    EXPECT_EQ(with.GetPageNumberValue(), 8);
}

// At the song's last tick an edit that ends exactly there still sounds
// (tempo scale, transposition), while a click edit and the queries for a
// given tick use the half-open test.
TEST(ChangeQueries, SongEndRuleAgainstTheHalfOpenTest) {
    UserControls controls;
    HowToPlay tracker(controls);
    Song song;
    song.TempoScale(1920, kEndTick, 1.5).Transpose(1920, kEndTick, 2).Click(1920, kEndTick, 4);
    song.LoadInto(tracker);

    tracker.AdvanceToTickIndex(7000);
    Ask(tracker);
    EXPECT_DOUBLE_EQ(tracker.GetTempoScaleValue(), 1.5);
    EXPECT_EQ(tracker.GetTranspositionValue(), 2);
    EXPECT_EQ(tracker.GetClocksPerClick(), 12);

    tracker.AdvanceToTickIndex(kEndTick);
    EXPECT_DOUBLE_EQ(tracker.GetTempoScaleValue(), 1.5);
    EXPECT_NEAR(tracker.GetClockTime(), kClockTime / 1.5, 1e-12);
    EXPECT_EQ(tracker.GetTranspositionValue(), 2);
    EXPECT_EQ(tracker.GetClocksPerClick(), 24);
    EXPECT_EQ(tracker.GetNotated32PerClick(), 8);
    EXPECT_DOUBLE_EQ(tracker.GetTempoScaleValueAtTickIndex(kEndTick), 1.0);
    EXPECT_EQ(tracker.GetTranspositionValueAtTickIndex(kEndTick), 0);
    EXPECT_EQ(tracker.GetClocksPerClickAtTickIndex(kEndTick), 24);
    // Only the click edit stopped applying.
    EXPECT_EQ(Show(Ask(tracker)), "bar click");

    // One tick earlier the closed end does not count.
    tracker.Seek(kEndTick - 1);
    EXPECT_DOUBLE_EQ(tracker.GetTempoScaleValueAtTickIndex(kEndTick - 1), 1.5);
    EXPECT_EQ(tracker.GetTranspositionValueAtTickIndex(kEndTick - 1), 2);
}

TEST(ChangeQueries, TranspositionPairAndKeyName) {
    UserControls controls;
    HowToPlay tracker(controls);
    Song song;
    song.Transpose(0, 960, 2);
    song.LoadInto(tracker);

    EXPECT_EQ(tracker.GetKeyString(), "D Major");
    EXPECT_EQ(tracker.GetTranspositionPair(), std::make_pair(2, 2));
    tracker.AdvanceToTickIndex(1000);
    EXPECT_EQ(tracker.GetKeyString(), "C Major");
    EXPECT_EQ(tracker.GetTranspositionPair(), std::make_pair(0, 2));
    EXPECT_EQ(tracker.GetTranspositionPair(), std::make_pair(0, 0));
    // The operator's transposition is read at each call.
    controls.SetTransposition(-3);
    EXPECT_EQ(tracker.GetTranspositionPair(), std::make_pair(-3, 0));
    EXPECT_EQ(tracker.GetKeyString(), "A Major");
}

TEST(ChangeQueries, ValuesBeforeTheLastAdvanceAndSeek) {
    UserControls controls;
    HowToPlay tracker(controls);
    Song song;
    song.TempoScale(1920, 3840, 1.5).Transpose(1920, 3840, 5).Click(1920, 3840, 4);
    song.LoadInto(tracker);

    tracker.Seek(2000);
    EXPECT_DOUBLE_EQ(tracker.GetPreSeekTempoScale(), 1.0);
    EXPECT_EQ(tracker.GetPreSeekPitchShift(), 0);
    EXPECT_EQ(tracker.GetLastSeekClocksPerClick(), 12);
    EXPECT_NEAR(tracker.GetLastSeekClockTime(), kClockTime / 1.5, 1e-12);

    tracker.AdvanceToTickIndex(4000);
    EXPECT_DOUBLE_EQ(tracker.GetPreAdvanceTempoScale(), 1.5);
    EXPECT_EQ(tracker.GetPreAdvanceTransposition(), 5);
    EXPECT_DOUBLE_EQ(tracker.GetTempoScaleValue(), 1.0);

    tracker.Seek(100);
    EXPECT_DOUBLE_EQ(tracker.GetPreSeekTempoScale(), 1.0);
    EXPECT_EQ(tracker.GetLastSeekClocksPerClick(), 24);
}

TEST(ChangeQueries, EditGettersWithoutEditsRaiseAndChangeNothing) {
    UserControls controls;
    HowToPlay tracker(controls);
    Song().LoadInto(tracker);
    tracker.Seek(1000);
    struct Case {
        const char* message;
        void (*call)(const HowToPlay&);
    };
    const Case cases[] = {
        {"no Click", [](const HowToPlay& t) { t.GetClick(); }},
        {"no markers", [](const HowToPlay& t) { t.GetMarker(); }},
        {"there are no markers", [](const HowToPlay& t) { t.GetMarkerString(); }},
        {"there are no markers", [](const HowToPlay& t) { t.GetMarkerTickIndex(); }},
        {"There are no PageNums", [](const HowToPlay& t) { t.GetPageNumber(); }},
        {"no TempoScale", [](const HowToPlay& t) { t.GetTempoScale(); }},
        {"no Transposition", [](const HowToPlay& t) { t.GetTranspose(); }},
    };
    for (const Case& c : cases) {
        try {
            c.call(tracker);
            ADD_FAILURE() << "nothing thrown for " << c.message;
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    EXPECT_EQ(tracker.GetTickIndex(), 1000u);
    EXPECT_EQ(tracker.GetBarString(), "0001|03");
}

}  // namespace
