// One edit tool's OK on an existing event: range and values changed together,
// judged together, and undone and redone as one step.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/Sources/changelog/click.h"
#include "core/Sources/changelog/copy_zarn_event.h"
#include "core/Sources/changelog/editor_exceptions.h"
#include "core/Sources/changelog/marker.h"
#include "core/Sources/changelog/osc.h"
#include "core/Sources/changelog/tempo_scale.h"
#include "core/Sources/changelog/vamp.h"
#include "core/tests/editor/editor_test_support.h"

namespace {

using namespace editor_test;

const char kClickPieces[] = "Click edit does not create whole number of clicks for selected region.";

// Song 12: four bars of 6/8 (1440 ticks, dotted-quarter beats) from 0, then
// four bars of 4/4 from 5760.
std::vector<zarn::test::SongDef> SixEightThenFourFour() {
    zarn::test::SongDef song = SongDef("12", 13440);
    song.meters = {{0, {6, 8, 36, 8}}, {5760, {4, 4, 24, 8}}};
    return {SongDef("1"), song};
}

zarn::test::ChangeLogBuilder Log() {
    zarn::test::ChangeLogBuilder builder("Show");
    builder.Song("1", "Song 1", 480, 7680).Song("12", "Song 12", 480, 13440);
    return builder;
}

// The first stored event of a kind in song 12, copied.
std::shared_ptr<cmn::ZarnEvent> Stored(uint8_t code) {
    const CL::SongLog song = StoredSong();
    switch (code) {
        case CL::Click::evt_code: return CL::CopyZarnEvent(song.GetClicks().at(0));
        case CL::Marker::evt_code: return CL::CopyZarnEvent(song.GetMarkers().at(0));
        case CL::Osc::evt_code: return CL::CopyZarnEvent(song.GetOscs().at(0));
        case CL::TempoScale::evt_code: return CL::CopyZarnEvent(song.GetTempoScales().at(0));
        default: return CL::CopyZarnEvent(song.GetVamps().at(0));
    }
}

struct ChangeCase {
    const char* name;
    std::function<void(zarn::test::ChangeLogBuilder&)> log;
    uint8_t code;
    // The OK: start, end and what else it changes.
    uint32_t start;
    uint32_t end;
    std::function<void(cmn::ZarnEvent&)> set;
    // The refusal's text; empty when the change is made.
    std::string refusal;
};

void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class ChangeEventTable : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(ChangeEventTable, IsJudgedWholeAndIsOneUndoStep) {
    const ChangeCase& c = GetParam();
    zarn::test::ChangeLogBuilder builder = Log();
    c.log(builder);
    EditorScope scope(SixEightThenFourFour(), builder.Build());
    CL::Editor& editor = scope.editor();
    const std::shared_ptr<cmn::ZarnEvent> before = Stored(c.code);
    const CL::ChangeLog original = ActiveLogCopy();
    std::shared_ptr<cmn::ZarnEvent> changed = CL::CopyZarnEvent(*before);
    changed->start(c.start);
    changed->end(c.end);
    c.set(*changed);

    if (!c.refusal.empty()) {
        try {
            editor.ChangeEvent(*before, *changed);
            ADD_FAILURE() << "the change was made";
        } catch (const CL::EditorEditNotAllowed& refusal) {
            EXPECT_EQ(refusal.what(), c.refusal);
        }
        // Neither moved with the old values nor given the new ones in place.
        EXPECT_TRUE(ActiveLogCopy() == original);
        EXPECT_FALSE(editor.CanUndo());
        EXPECT_TRUE(WriterLockIsFree());
        return;
    }

    const cmn::ZarnEvent& stored = editor.ChangeEvent(*before, *changed);
    EXPECT_TRUE(stored == *changed);
    EXPECT_TRUE(*Stored(c.code) == *changed);
    const CL::ChangeLog made = ActiveLogCopy();
    ASSERT_EQ(editor.GetEditedEvents().size(), 1u);

    const CL::HistoryAction undone = editor.Undo();
    EXPECT_TRUE(ActiveLogCopy() == original);
    EXPECT_FALSE(editor.CanUndo()) << "one OK, one step";
    ASSERT_EQ(undone.size(), 1u);
    EXPECT_TRUE(*undone[0].original == *before);
    EXPECT_TRUE(*undone[0].edited == *changed);

    editor.Redo();
    EXPECT_TRUE(ActiveLogCopy() == made);
    EXPECT_FALSE(editor.CanRedo());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ChangeEventTable,
    ::testing::Values(
        // Into the 4/4 bars with eighths: whole there, although the old
        // dotted quarters would not be.
        ChangeCase{"ClickIntoOtherMeterWithNewValue",
                   [](auto& log) { log.Click(1440, 4320, 12, "12.click.1"); }, CL::Click::evt_code, 5760, 9600,
                   [](cmn::ZarnEvent& e) { e.int_value(4); }, ""},
        // Two and a half 6/8 bars hold whole dotted quarters but not whole
        // dotted halves: the range alone would pass, the value alone too.
        ChangeCase{"ClickRangeFitsOnlyTheOldValue",
                   [](auto& log) { log.Click(1440, 4320, 12, "12.click.1"); }, CL::Click::evt_code, 1440, 5040,
                   [](cmn::ZarnEvent& e) { e.int_value(24); }, kClickPieces},
        // Dotted quarters in 4/4 bars: refused, whatever the old value was.
        ChangeCase{"ClickKeepsAValueTheNewMeterRefuses",
                   [](auto& log) { log.Click(1440, 4320, 4, "12.click.1"); }, CL::Click::evt_code, 5760, 9600,
                   [](cmn::ZarnEvent& e) { e.int_value(12); }, kClickPieces},
        ChangeCase{"VampMovedAndCounted", [](auto& log) { log.Vamp(1440, 2880, 0, "12.vamp.1"); },
                   CL::Vamp::evt_code, 5760, 7680, [](cmn::ZarnEvent& e) { e.int_value(3); }, ""},
        ChangeCase{"TempoScaleOutsideItsRange", [](auto& log) { log.TempoScale(1440, 2880, 1.0, "12.ts.1"); },
                   CL::TempoScale::evt_code, 5760, 7680, [](cmn::ZarnEvent& e) { e.float_value(2.5); },
                   "Tempo changes must be between 50% and 200%."},
        ChangeCase{"MarkerMovedAndRenamed", [](auto& log) { log.Marker(1440, "A", "12.marker.1"); },
                   CL::Marker::evt_code, 6240, 6240, [](cmn::ZarnEvent& e) { e.value("B"); }, ""},
        ChangeCase{"OscCueMovedWithNewText",
                   [](auto& log) { log.Osc(1440, "NETWORK1", "/cue/1/go", "12.osc.1"); }, CL::Osc::evt_code,
                   2000, 2000, [](cmn::ZarnEvent& e) { e.osc_properties(CL::OscProperties("/cue/2/go", "")); },
                   ""}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

TEST(ChangeEventTest, AnotherKindIsRefusedAndChangesNothing) {
    EditorScope scope(SixEightThenFourFour(), Log().Vamp(1440, 2880, 0, "12.vamp.1").Build());
    CL::Editor& editor = scope.editor();
    const CL::ChangeLog original = ActiveLogCopy();
    EXPECT_THROW(editor.ChangeEvent(StoredVamp(), CL::Marker(1440, "A", "12.vamp.1")), std::invalid_argument);
    EXPECT_TRUE(ActiveLogCopy() == original);
    EXPECT_FALSE(editor.CanUndo());
}

}  // namespace
