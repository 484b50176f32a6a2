// Click edits: the meter change that ends them, and the clean-up of stored
// click edits when the editor is built.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/Sources/changelog/click.h"
#include "core/Sources/changelog/editor_exceptions.h"
#include "core/tests/validation/validation_fixture.h"

namespace {

using namespace validation_test;

const char kClickPieces[] = "Click edit does not create whole number of clicks for selected region.";
const char kClickLength[] = "Click edit must evenly divide into edit length.";
const char kAtMeter[] = "Click start and/or end were adjusted to align with a meter boundary.";
const char kOffBeat[] = "Click start and/or end were adjusted to align with an existing beat.";

// 4/4, then 3/4 from the bar line at 3840.
zarn::test::SongDef MeterChangeSong() {
    zarn::test::SongDef song = OneSong();
    song.meters = {{0, {4, 4, 24, 8}}, {3840, {3, 4, 24, 8}}};
    return song;
}

TEST(ClickRuleTest, AClickEndsAtTheMeterChangeInsideIt) {
    Fixture fixture(OneSongLog(), MeterChangeSong());
    const cmn::ZarnEvent& stored = fixture.editor().AddEvent(CL::Click(1920, 5760, "", 8));
    EXPECT_EQ(stored.start(), 1920u);
    EXPECT_EQ(stored.end(), 3840u);
    EXPECT_EQ(StoredSpans(CL::Click::evt_code), (Spans{{1920, 3840}}));
}

// Counted in the meter after the change: half notes fill the 4/4 bars but
// not the 3/4 ones.
TEST(ClickRuleTest, AClickIsCountedInTheMeterInForceAtItsStart) {
    Fixture fixture(OneSongLog(), MeterChangeSong());
    CL::Editor& editor = fixture.editor();
    editor.AddEvent(CL::Click(0, 3840, "", 16));
    try {
        editor.AddEvent(CL::Click(3840, 5280, "", 16));
        ADD_FAILURE() << "a half-note click over a 3/4 bar was accepted";
    } catch (const CL::EditorEditNotAllowed& refusal) {
        EXPECT_STREQ(refusal.what(), kClickPieces);
    }
    EXPECT_EQ(StoredSpans(CL::Click::evt_code), (Spans{{0, 3840}}));
}

TEST(ClickRuleTest, AClickBeforeTheFirstMeterUsesTheFirstMeter) {
    zarn::test::SongDef song = OneSong();
    song.meters = {{1920, {3, 4, 24, 8}}};  // the bars are 3/4 from the start
    Fixture fixture(OneSongLog(), song);
    CL::Editor& editor = fixture.editor();
    editor.AddEvent(CL::Click(0, 1440, "", 12));  // dotted quarters: two to a 3/4 bar
    EXPECT_EQ(StoredSpans(CL::Click::evt_code), (Spans{{0, 1440}}));
    EXPECT_THROW(editor.AddEvent(CL::Click(1440, 2880, "", 16)), CL::EditorEditNotAllowed);
}

// Fewer than 24 ticks to a quarter: no whole tick to a MIDI clock.
TEST(ClickRuleTest, AClickInASongBelow24TicksPerQuarterIsRefused) {
    Fixture fixture(OneSongLog(12, 192), OneSong(12, 192));
    try {
        fixture.editor().AddEvent(CL::Click(48, 96, "", 8));
        ADD_FAILURE() << "accepted";
    } catch (const CL::EditorEditNotAllowed& refusal) {
        EXPECT_STREQ(refusal.what(), kClickLength);
    }
    EXPECT_EQ(StoredSpans(CL::Click::evt_code), Spans{});
}

struct CleanUpRow {
    const char* name;
    zarn::test::SongDef song;
    std::function<void(zarn::test::ChangeLogBuilder&)> stored;
    Spans kept;                       // the clicks after construction
    std::vector<std::string> reasons;  // the modified clicks' reasons, in order
    Spans modified;                    // and their ticks
    uint16_t logPpqn = 480;
};

void PrintTo(const CleanUpRow& row, std::ostream* out) { *out << row.name; }

class ClickCleanUpTest : public testing::TestWithParam<CleanUpRow> {};

TEST_P(ClickCleanUpTest, BuildingTheEditorFixesStoredClicks) {
    const CleanUpRow& row = GetParam();
    zarn::test::ChangeLogBuilder log = OneSongLog(row.logPpqn, row.song.length);
    row.stored(log);
    Fixture fixture(log, row.song);
    CL::Editor& editor = fixture.editor();

    EXPECT_EQ(StoredSpans(CL::Click::evt_code), row.kept);
    const CL::Editor::ModifiedClickMap modified = editor.GetModifiedClickEdits();
    std::vector<std::string> reasons;
    Spans ticks;
    if (modified.contains(kSong)) {
        for (const CL::ModifiedClick& click : modified.at(kSong)) {
            reasons.push_back(click.reason);
            ticks.emplace_back(click.click.start(), click.click.end());
        }
    }
    EXPECT_EQ(reasons, row.reasons);
    EXPECT_EQ(ticks, row.modified);
    EXPECT_FALSE(editor.CanUndoAnySong());
    EXPECT_FALSE(editor.CanUndo());
}

const CleanUpRow kCleanUps[] = {
    {"a click that fits", OneSong(), [](auto& b) { b.Click(1920, 3840, 8); }, {{1920, 3840}}, {}, {}},
    {"half notes from the middle of a bar", OneSong(), [](auto& b) { b.Click(1440, 3840, 16); }, {},
     {kClickPieces}, {{1440, 3840}}},
    {"seven clocks of a twelve-clock click", OneSong(), [](auto& b) { b.Click(1920, 2060, 4); }, {},
     {kClickPieces}, {{1920, 2060}}},
    {"a click value of 0", OneSong(), [](auto& b) { b.Click(1920, 3840, 0); }, {}, {kClickLength},
     {{1920, 3840}}},
    {"a negative click value", OneSong(), [](auto& b) { b.Click(1920, 3840, -8); }, {}, {kClickLength},
     {{1920, 3840}}},
    {"a song log of 12 ticks to a quarter", OneSong(12, 192), [](auto& b) { b.Click(48, 96, 8); }, {},
     {kClickLength}, {{48, 96}}, 12},
    {"a click over a meter change", MeterChangeSong(), [](auto& b) { b.Click(1920, 5760, 8); }, {{1920, 3840}},
     {kAtMeter}, {{1920, 3840}}},
    {"a click off the beat keeps its ticks", OneSong(), [](auto& b) { b.Click(1980, 3840, 1); }, {{1980, 3840}},
     {kOffBeat}, {{1980, 3840}}},
    {"off the beat and over a meter change", MeterChangeSong(), [](auto& b) { b.Click(1980, 5760, 1); },
     {{1980, 3840}}, {kOffBeat}, {{1980, 3840}}},
    {"only the bad one of three goes", OneSong(),
     [](auto& b) { b.Click(0, 1920, 8).Click(1920, 3840, 0).Click(3840, 5760, 4); }, {{0, 1920}, {3840, 5760}},
     {kClickLength}, {{1920, 3840}}},
    // Left for FixInvertedPairedEvents, which builds an editor to repair it.
    {"an inverted click is left alone", OneSong(), [](auto& b) { b.Click(3840, 1920, 8); }, {{3840, 1920}}, {},
     {}},
};

INSTANTIATE_TEST_SUITE_P(Rows, ClickCleanUpTest, testing::ValuesIn(kCleanUps),
                         RowName<testing::TestParamInfo<CleanUpRow>>);

}  // namespace
