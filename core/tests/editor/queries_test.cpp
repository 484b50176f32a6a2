// The beat grid, the bar texts and the id proposals of the editor.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "core/Sources/changelog/click.h"
#include "core/Sources/changelog/osc.h"
#include "core/Sources/changelog/vamp.h"
#include "core/tests/editor/editor_test_support.h"

namespace {

using namespace editor_test;

// Beats lie 480 ticks apart, so 720 is exactly midway between 480 and 960 and goes to 960, while
// 719 still goes to 480. A tick past the end, such as 9000, is held to the last entry, 7680.
// Without clicks both grids must agree.
TEST(EditorGridTest, NearestBeatTakesTheLaterTickAtEqualDistance) {
    EditorScope scope(TwoSongLog());
    ProbeEditor& editor = scope.editor();
    const struct {
        uint32_t tick;
        uint32_t nearest;
    } cases[] = {{719, 480}, {720, 960}, {960, 960}, {0, 0}, {7300, 7200}, {7500, 7680}, {9000, 7680}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tick);
        EXPECT_EQ(editor.GetBeatAlignedTickIndex_(c.tick), c.nearest);
        EXPECT_EQ(editor.GetTimelineBeatAlignedTickIndex_(c.tick), c.nearest);
    }
}

TEST(EditorGridTest, TablesEndAtTheMidiEndAndCarryClickSubdivisions) {
    EditorScope scope(TwoSongLog().Click(1920, 3840, 4));
    ProbeEditor& editor = scope.editor();
    // The end tick closes both beat tables so that late ticks have something to snap to. It starts
    // no bar, so the bar table stops at 5760.
    EXPECT_EQ(editor.beatTicks().back(), 7680u);
    EXPECT_EQ(editor.timelineBeatTicks().back(), 7680u);
    EXPECT_EQ(editor.barTicks(), (CL::Editor::TickList{0, 1920, 3840, 5760}));
    // The click's eighths lie only in the grid that has subdivisions.
    EXPECT_EQ(editor.GetBeatAlignedTickIndex_(2200), 2160u);
    // With quarters alone, 2200 lies 280 after 1920 and 200 before 2400, so it goes to 2400. The
    // other grid has 2160, only 40 away.
    EXPECT_EQ(editor.GetTimelineBeatAlignedTickIndex_(2200), 2400u);
}

TEST(EditorGridTest, SelectingASongRebuildsTheGridFromItsOwnClicksAndTimeline) {
    zarn::test::ChangeLogBuilder builder("Show");
    // Only song 1 has a click, with eighths up to 1920, and it is half as long as song 12. The
    // last beat and the snap of tick 250 therefore tell which song the grid was built from: 480
    // for song 12, 240 for song 1.
    builder.Song("1", "Song 1", 480, 3840).Click(0, 1920, 4).Song("12", "Song 12", 480, 7680);
    EditorScope scope({SongDef("1", 3840), SongDef("12")}, builder.Build());
    ProbeEditor& editor = scope.editor();
    EXPECT_EQ(editor.beatTicks().back(), 7680u);
    EXPECT_EQ(editor.GetBeatAlignedTickIndex_(250), 480u);

    editor.SelectSongLogForEditing("1");
    EXPECT_EQ(editor.GetSelectedSongNumber(), "1");
    EXPECT_EQ(editor.beatTicks().back(), 3840u);
    EXPECT_EQ(editor.GetBeatAlignedTickIndex_(250), 240u);

    // An unknown song keeps the selection and its grid.
    EXPECT_THROW(editor.SelectSongLogForEditing("7"), std::out_of_range);
    EXPECT_EQ(editor.GetSelectedSongNumber(), "1");
    EXPECT_EQ(editor.beatTicks().back(), 3840u);
}

TEST(EditorGridTest, StepsAlongATickListStayInsideIt) {
    // The rows fit counting from the first listed tick that is not below the given one. 959 starts
    // at 960, so one step back is 480. 961 starts at 1440, so one step forward is held there. 5000
    // starts behind the last entry, so one step back is 1440, not 960.
    const CL::Editor::TickList ticks{0, 480, 960, 1440};
    const struct {
        uint32_t tick;
        int steps;
        uint32_t result;
    } cases[] = {
        {959, -1, 480}, {961, 1, 1440}, {960, -1, 480}, {960, 1, 1440}, {960, 0, 960},
        {960, -2, 0},   // to the first tick
        {960, -9, 0},   // past the first: the first
        {1440, 1, 1440},  // past the last: the last
        {5000, -1, 1440}, {5000, 3, 1440},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tick << ", " << c.steps);
        EXPECT_EQ(CL::Editor::GetTickIndexOfBeatBeforeOrAfter(c.tick, c.steps, ticks), c.result);
    }
    // An empty list has no entry to be held to, so the result is 0.
    EXPECT_EQ(CL::Editor::GetTickIndexOfBeatBeforeOrAfter(960, -1, {}), 0u);
}

TEST(EditorGridTest, TicksInsideACutMoveToTheBeatBeforeIt) {
    EditorScope scope(TwoSongLog().Cut(960, 1920));
    ProbeEditor& editor = scope.editor();
    // The cut includes its start and excludes its end: 960 is moved and 1920 stays. A tick outside
    // comes back as it is, without snapping, as 2000 shows.
    EXPECT_EQ(editor.GetTickIndexNotBoundedByExistingCut(1200), 480u);
    EXPECT_EQ(editor.GetTickIndexNotBoundedByExistingCut(960), 480u);
    EXPECT_EQ(editor.GetTickIndexNotBoundedByExistingCut(1920), 1920u);
    EXPECT_EQ(editor.GetTickIndexNotBoundedByExistingCut(2000), 2000u);
    // The step back comes first and the cut is checked afterwards. From 1500 the step ends on a
    // beat still inside the cut and moves out to 480. In the other order it would leave the cut at
    // 480 and then step on to 0.
    EXPECT_EQ(editor.GetTickIndexNotBoundedByCutAndOneBeatBefore(1500), 480u);
    EXPECT_EQ(editor.GetTickIndexNotBoundedByCutAndOneBeatBefore(2400), 1920u);
    EXPECT_EQ(editor.GetOneBeatBefore(0), 0u);  // nothing before the first beat: the first
    EXPECT_TRUE(WriterLockIsFree());
}

TEST(EditorBarTextTest, BarTextsAtAndBetweenEntries) {
    EditorScope scope(TwoSongLog());
    CL::Editor& editor = scope.editor();
    // On an entry the text is plain. Past it, a trailing star marks the entry before, and from the
    // midpoint on a leading star marks the entry ahead: 720 is midway between 480 and 960 and
    // already names beat 3. After the last entry there is none ahead, so the trailing star stays.
    const struct {
        uint32_t tick;
        const char* text;
    } cases[] = {
        {480, "0000|02"}, {600, "0000|02*"}, {720, "*0000|03"}, {800, "*0000|03"},
        {1920, "0001|01"}, {9000, "0003|04*"},  // after the last entry
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tick);
        EXPECT_EQ(editor.GetBarString("12", c.tick), c.text);
    }
}

TEST(EditorBarTextTest, BarTicksByNameAndByZeroFilledName) {
    EditorScope scope(TwoSongLog());
    CL::Editor& editor = scope.editor();
    EXPECT_EQ(editor.GetBarTickIndex("12", "3"), 5760u);
    EXPECT_EQ(editor.GetBarTickIndex("12", "0003"), 5760u);
    EXPECT_EQ(editor.GetBarTickIndex("1", "0"), 0u);

    // Bar names have no beat part, so "0003|01" is unknown even though bar 3 exists. An unknown
    // song and an unknown bar end in the same exception with the same text.
    const struct {
        const char* song;
        const char* bar;
    } unknown[] = {{"12", "0003|01"}, {"12", "4"}, {"7", "1"}};
    for (const auto& c : unknown) {
        SCOPED_TRACE(testing::Message() << c.song << " " << c.bar);
        try {
            editor.GetBarTickIndex(c.song, c.bar);
            ADD_FAILURE() << "no exception";
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), "invalid map<K, T> key");
        }
    }
    EXPECT_THROW(editor.GetBarString("7", 0), std::out_of_range);
    EXPECT_THROW(editor.GetBarBeatFloorTick("7", 0), std::out_of_range);
}

TEST(EditorBarTextTest, FloorAndLowerEntries) {
    EditorScope scope(TwoSongLog());
    CL::Editor& editor = scope.editor();
    // The result is the last entry at or below the tick. For 90000 that is 7200, the last beat,
    // and not the end tick 7680 that closes the beat tables.
    EXPECT_EQ(editor.GetBarBeatFloorTick("12", 959), 480u);
    EXPECT_EQ(editor.GetBarBeatFloorTick("12", 960), 960u);
    EXPECT_EQ(editor.GetBarBeatFloorTick("12", 90000), 7200u);

    // Here 0 stands for a tick that hits an entry exactly, and an empty optional for an unknown
    // song, where GetBarBeatFloorTick throws instead.
    EXPECT_EQ(editor.GetLowerBarBeatTickOrZeroIfExact("12", 960), std::optional<uint32_t>(0));
    EXPECT_EQ(editor.GetLowerBarBeatTickOrZeroIfExact("12", 1000), std::optional<uint32_t>(960));
    EXPECT_EQ(editor.GetLowerBarBeatTickOrZeroIfExact("7", 1000), std::nullopt);
}

TEST(EditorIdTest, SuggestedIdsSkipTakenNumbers) {
    EditorScope scope(TwoSongLog().Vamp(480, 960, 0, "12.vamp.1").Vamp(1920, 2880, 0, "12.vamp.3"));
    CL::Editor& editor = scope.editor();
    // With 1 and 3 taken the proposal is 4: the gap at 2 is not filled. Each kind has its own
    // numbers, so a cut still starts at 1.
    EXPECT_EQ(editor.GetSuggestedEventIdAtTick(0, '@'), "12.vamp.4");
    EXPECT_EQ(editor.GetSuggestedEventIdAtTick(0, 'B'), "12.cut.1");
    EXPECT_EQ(editor.GetSuggestedEventIdAtTick(0, 'M'), "12.skip.1");
    EXPECT_EQ(editor.GetSuggestedEventIdAtTick(0, 'Q'), "12.sfx.1");
    EXPECT_EQ(editor.GetSuggestedEventIdAtTick(0, 'R'), "12.ambient.1");
    try {
        editor.GetSuggestedEventIdAtTick(0, 'O');
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Unknown Edit Type for Suggesting eventId.");
    }
    EXPECT_TRUE(WriterLockIsFree());
}

TEST(EditorIdTest, WithoutAdvancedFeaturesOnlyOscCuesGetAnId) {
    EditorScope scope(TwoSongLog());
    CL::Editor& editor = scope.editor();
    editor.UpdateNetworks({});  // a loaded log has the default peers, which count as advanced
    // The missing proposal is an empty string and not an exception, so callers have to check for
    // it.
    EXPECT_EQ(editor.GetSuggestedEventIdAtTick(0, '@'), "");
    EXPECT_EQ(editor.GetSuggestedEventIdAtTick(0, 'S'), "12.osc.1");
}

TEST(EditorIdTest, EventsByIdPointIntoTheSelectedSong) {
    EditorScope scope(TwoSongLog().Vamp(480, 960, 0, "12.vamp.1").Osc(1920, "NETWORK1", "/go", "12.osc.1"));
    CL::Editor& editor = scope.editor();
    // The ids cover events of different kinds in one map, so the code of an entry is what tells an
    // OSC cue from a vamp.
    const auto events = editor.GetEventsByEventId();
    ASSERT_TRUE(events.contains("12.vamp.1"));
    EXPECT_EQ(events.at("12.vamp.1")->start(), 480u);
    EXPECT_EQ(events.at("12.osc.1")->code(), 'S');
}

}  // namespace
