// A new or widened cut punches a hole in the events it covers, as part of
// the one undoable action of the cut.
#include <gtest/gtest.h>

#include <vector>

#include "core/Sources/changelog/caesura.h"
#include "core/Sources/changelog/click.h"
#include "core/Sources/changelog/cut.h"
#include "core/Sources/changelog/editor_exceptions.h"
#include "core/Sources/changelog/fermata.h"
#include "core/Sources/changelog/marker.h"
#include "core/Sources/changelog/repeat.h"
#include "core/Sources/changelog/sfx.h"
#include "core/Sources/changelog/tempo_scale.h"
#include "core/Sources/changelog/transpose.h"
#include "core/Sources/changelog/vamp.h"
#include "core/tests/validation/validation_fixture.h"

namespace {

using namespace validation_test;

TEST(HolePunchTest, ACutShortensAVampDeletesAMarkerAndLeavesAClick) {
    zarn::test::ChangeLogBuilder log = OneSongLog();
    log.Vamp(480, 1440).Marker(1200, "Top").Click(960, 1440, 8);
    Fixture fixture(log);
    CL::Editor& editor = fixture.editor();

    editor.AddEvent(CL::Cut(960, 1920, "", 0));
    EXPECT_EQ(StoredSpans(CL::Vamp::evt_code), (Spans{{480, 960}}));
    EXPECT_EQ(StoredSpans(CL::Marker::evt_code), Spans{});
    EXPECT_EQ(StoredSpans(CL::Click::evt_code), (Spans{{960, 1440}}));
    EXPECT_EQ(StoredSpans(CL::Cut::evt_code), (Spans{{960, 1920}}));
    EXPECT_EQ(editor.GetEditedCodes(), (std::vector<int>{64, 66, 69}));
    // The cut's own item comes last, after what its hole changed.
    const CL::HistoryAction items = editor.GetEditedEvents();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items.back().edited->code(), CL::Cut::evt_code);

    editor.Undo();
    EXPECT_EQ(StoredSpans(CL::Vamp::evt_code), (Spans{{480, 1440}}));
    EXPECT_EQ(StoredSpans(CL::Marker::evt_code), (Spans{{1200, 0}}));
    EXPECT_EQ(StoredSong().GetMarkers().at(0).value(), "Top");
    EXPECT_EQ(StoredSpans(CL::Cut::evt_code), Spans{});
    EXPECT_FALSE(editor.CanUndo());

    editor.Redo();
    EXPECT_EQ(StoredSpans(CL::Vamp::evt_code), (Spans{{480, 960}}));
    EXPECT_EQ(StoredSpans(CL::Marker::evt_code), Spans{});
    EXPECT_EQ(StoredSpans(CL::Cut::evt_code), (Spans{{960, 1920}}));
}

// Each ranged kind in each position against the cut 1920-3840, and the
// single-tick kinds on either edge of it.
TEST(HolePunchTest, EveryCoveredKindInEveryPosition) {
    zarn::test::ChangeLogBuilder log = OneSongLog();
    log.Vamp(960, 2400)                 // reaches in from the left: ends at the cut
        .Vamp(2880, 4800)               // reaches out to the right: starts at its end
        .Repeat(960, 4800)              // spans it: stays
        .Repeat(2400, 2880)             // inside: removed
        .Transpose(1920, 3840, 2)       // exactly on it: removed
        .Transpose(3840, 4800, 1)       // after it: stays
        .TempoScale(1440, 2880, 1.5)    // from the left
        .Fermata(2880, 5760)            // from the right
        .Marker(1920, "on the start")   // removed
        .Marker(3840, "on the end")     // stays
        .Caesura(2400)                  // removed
        .Caesura(3840)                  // stays
        .Sfx(2400, zarn::test::SfxProps("bell"))  // sound effects are left alone
        .Click(1920, 3840, 8);          // and so are clicks
    Fixture fixture(log);
    CL::Editor& editor = fixture.editor();
    const CL::SongLog before = StoredSong();

    editor.AddEvent(CL::Cut(1920, 3840, "", 0));
    EXPECT_EQ(StoredSpans(CL::Vamp::evt_code), (Spans{{960, 1920}, {3840, 4800}}));
    EXPECT_EQ(StoredSpans(CL::Repeat::evt_code), (Spans{{960, 4800}}));
    EXPECT_EQ(StoredSpans(CL::Transpose::evt_code), (Spans{{3840, 4800}}));
    EXPECT_EQ(StoredSpans(CL::TempoScale::evt_code), (Spans{{1440, 1920}}));
    EXPECT_EQ(StoredSpans(CL::Fermata::evt_code), (Spans{{3840, 5760}}));
    EXPECT_EQ(StoredSpans(CL::Marker::evt_code), (Spans{{3840, 0}}));
    EXPECT_EQ(StoredSpans(CL::Caesura::evt_code), (Spans{{3840, 0}}));
    EXPECT_EQ(StoredSpans(CL::Sfx::evt_code), (Spans{{2400, 0}}));
    EXPECT_EQ(StoredSpans(CL::Click::evt_code), (Spans{{1920, 3840}}));

    editor.Undo();
    EXPECT_TRUE(StoredSong() == before);
}

TEST(HolePunchTest, WideningACutPunchesTheNewPartAndUndoesAsOneAction) {
    zarn::test::ChangeLogBuilder log = OneSongLog();
    log.Cut(960, 1920).Vamp(2400, 3360).Marker(2400, "Verse");
    Fixture fixture(log);
    CL::Editor& editor = fixture.editor();
    const CL::SongLog before = StoredSong();

    editor.EditEventStartEndValues(*StoredEvent(CL::Cut::evt_code), 960, 2880, false, false);
    EXPECT_EQ(StoredSpans(CL::Cut::evt_code), (Spans{{960, 2880}}));
    EXPECT_EQ(StoredSpans(CL::Vamp::evt_code), (Spans{{2880, 3360}}));
    EXPECT_EQ(StoredSpans(CL::Marker::evt_code), Spans{});
    EXPECT_EQ(editor.GetEditedEvents().size(), 3u);

    editor.Undo();
    EXPECT_TRUE(StoredSong() == before);
}

// A refused cut punches nothing: the adjacency rule runs before the hole.
TEST(HolePunchTest, ARefusedCutLeavesTheEventsItCovers) {
    zarn::test::ChangeLogBuilder log = OneSongLog();
    log.Cut(960, 1920).Vamp(1920, 2880).Marker(2400, "Verse");
    Fixture fixture(log);
    const CL::SongLog before = StoredSong();
    EXPECT_THROW(fixture.editor().AddEvent(CL::Cut(1920, 2880, "", 0)), CL::EditorEditNotAllowed);
    EXPECT_TRUE(StoredSong() == before);
}

}  // namespace
