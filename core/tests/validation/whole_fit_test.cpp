// An edit judged whole (a tool's OK): where the rules would cut its range
// back to fit among the events it meets, it is refused instead, naming the
// event in words, and nothing changes; an edit the rules leave as it is, is
// made as asked. The same rows with the rules' default trim are in the rules
// table.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "core/Sources/changelog/click.h"
#include "core/Sources/changelog/cut.h"
#include "core/Sources/changelog/editor_exceptions.h"
#include "core/Sources/changelog/fermata.h"
#include "core/Sources/changelog/repeat.h"
#include "core/Sources/changelog/tempo_scale.h"
#include "core/Sources/changelog/transpose.h"
#include "core/Sources/changelog/vamp.h"
#include "core/tests/validation/validation_fixture.h"

namespace {

using namespace validation_test;
using Builder = zarn::test::ChangeLogBuilder;

// Makes each edit with the whole-fit option and expects either the exact range asked for or a
// refusal that names what it meets by bar and beat. A row supplies the stored events and either a
// new event or a new range for a stored one; the test builds the fixture, runs the edit through
// one lambda, and then compares the stored ticks or the message. Refusal texts are matched in
// full, including positions worked out from the song's meters, so changing a tick in a row means
// changing its text too.
struct WholeRow {
    const char* name;
    std::function<void(Builder&)> stored;
    // An add, or (null) the first stored event of `watched` moved to start-end.
    std::shared_ptr<cmn::ZarnEvent> added;
    // Picks both the sequence compared afterwards and, for a move, the kind of the event that is
    // moved.
    uint8_t watched;
    // Read only for a move. Rows that add an event still give 0 and 0, so that the expected spans
    // and text after them can be filled by position.
    uint32_t start = 0;
    uint32_t end = 0;
    Spans made = {};           // when the edit is made
    std::string refusal = {};  // when it is refused
};

// Returns the bare event, as the row keeps the range of a move in its own members.
template <class Kind, class... Args>
std::shared_ptr<cmn::ZarnEvent> New(Args&&... args) {
    return std::make_shared<Kind>(std::forward<Args>(args)...);
}

// 4/4 at a beat every 480 ticks, bar 1 at 1920 (so 480 is 0000|02); 3/4 from
// bar 3 (5760) in the click rows.
const WholeRow kRows[] = {
    {"a vamp reaching into a later vamp", [](Builder& b) { b.Vamp(480, 1440); }, New<CL::Vamp>(0, 960, "", 0),
     CL::Vamp::evt_code, 0, 0, {},
     "This vamp (0000|01 to 0000|03) would overlap the vamp from 0000|02 to 0000|04, and two vamps cannot share a "
     "beat. Nothing was changed: choose a range beside that vamp, or change or delete it first."},
    {"a vamp inside a vamp", [](Builder& b) { b.Vamp(480, 1920); }, New<CL::Vamp>(960, 1440, "", 0),
     CL::Vamp::evt_code, 0, 0, {},
     "This vamp (0000|03 to 0000|04) would overlap the vamp from 0000|02 to 0001|01, and two vamps cannot share a "
     "beat. Nothing was changed: choose a range beside that vamp, or change or delete it first."},
    {"a skip widened over its neighbour", [](Builder& b) { b.Fermata(480, 960).Fermata(1920, 2880); }, nullptr,
     CL::Fermata::evt_code, 480, 2400, {},
     "This skip (0000|02 to 0001|02) would overlap the skip from 0001|01 to 0001|03, and two skips cannot share a "
     "beat. Nothing was changed: choose a range beside that skip, or change or delete it first."},
    {"a tempo scale beside another", [](Builder& b) { b.TempoScale(1920, 2880, 1.5); },
     New<CL::TempoScale>(960, 1920, "", 0.75), CL::TempoScale::evt_code, 0, 0, {{960, 1920}, {1920, 2880}}},
    {"a repeat straddling a repeat", [](Builder& b) { b.Repeat(480, 1920); }, New<CL::Repeat>(960, 2880, "", 0),
     CL::Repeat::evt_code, 0, 0, {},
     "This repeat (0000|03 to 0001|03) would reach across the start or end of the repeat from 0000|02 to 0001|01. "
     "Nothing was changed: choose a range inside that repeat, one that holds it whole, or one beside it."},
    {"a repeat nested in a repeat", [](Builder& b) { b.Repeat(480, 1920); }, New<CL::Repeat>(960, 1440, "", 0),
     CL::Repeat::evt_code, 0, 0, {{480, 1920}, {960, 1440}}},
    {"a vamp straddling a repeat", [](Builder& b) { b.Repeat(960, 1920); }, New<CL::Vamp>(480, 1440, "", 0),
     CL::Vamp::evt_code, 0, 0, {},
     "This vamp (0000|02 to 0000|04) would reach across the start or end of the repeat from 0000|03 to 0001|01. "
     "Nothing was changed: choose a range inside that repeat, one that holds it whole, or one beside it."},
    {"a transposition reaching out of a cut", [](Builder& b) { b.Cut(960, 1920); },
     New<CL::Transpose>(1440, 2880, "", 2), CL::Transpose::evt_code, 0, 0, {},
     "This transposition (0000|04 to 0001|03) would reach across the start or end of the cut from 0000|03 to "
     "0001|01. Nothing was changed: choose a range inside that cut, one that holds it whole, or one beside it."},
    {"a transposition holding a cut whole", [](Builder& b) { b.Cut(960, 1920); },
     New<CL::Transpose>(0, 3840, "", 2), CL::Transpose::evt_code, 0, 0, {{0, 3840}}},
    {"a cut over a cut", [](Builder& b) { b.Cut(960, 1920); }, New<CL::Cut>(0, 2880, "", 0), CL::Cut::evt_code, 0,
     0, {},
     "This cut (0000|01 to 0001|03) would overlap the cut from 0000|03 to 0001|01, and two cuts cannot share a "
     "beat. Nothing was changed: choose a range beside that cut, or change or delete it first."},
    {"a click overlapping a click", [](Builder& b) { b.Click(1920, 3840, 8); }, New<CL::Click>(2880, 5760, "", 8),
     CL::Click::evt_code, 0, 0, {},
     "This click (0001|03 to 0003|01) would overlap the click from 0001|01 to 0002|01, and two clicks cannot share "
     "a beat. Nothing was changed: choose a range beside that click, or change or delete it first."},
    {"a click over a meter change", [](Builder&) {}, New<CL::Click>(3840, 7200, "", 8), CL::Click::evt_code, 0, 0,
     {},
     "This click (0002|01 to 0004|01) would cross the meter change at 0003|01, and a click ends where the meter "
     "changes. Nothing was changed: end it there and add another click after it."},
};

// Keeps failure output to the row's name instead of the raw bytes GoogleTest prints for a type it
// cannot print.
void PrintTo(const WholeRow& row, std::ostream* out) { *out << row.name; }

class WholeFit : public testing::TestWithParam<WholeRow> {};

TEST_P(WholeFit, IsMadeAsAskedOrRefusedNamingWhatItMeets) {
    const WholeRow& row = GetParam();
    Builder log = OneSongLog();
    row.stored(log);
    zarn::test::SongDef song = OneSong();
    // All rows run on this song. The bar at 5760 has three beats of 480, so the next starts at
    // 7200, which is the 0004|01 of the meter-change row; the ranges of the other rows end at or
    // before 5760.
    song.meters = {{0, {}}, {5760, {3, 4, 24, 8}}};
    Fixture fixture(log, song);
    CL::Editor& editor = fixture.editor();
    const CL::SongLog before = StoredSong();
    // Shared by both outcomes, so a row expecting success runs its edit outside the try block and
    // an unexpected refusal fails the test by escaping.
    const auto edit = [&] {
        if (row.added) {
            editor.AddEvent(*row.added, CL::Fit::Whole);
        } else {
            // The two false flags ask for no widening, and the moved event is the first of its
            // kind; in the skip row 480-960 would become 480-2400 and run into 1920-2880.
            editor.EditEventStartEndValues(*StoredEvent(row.watched), row.start, row.end, false, false,
                                           CL::Fit::Whole);
        }
    };
    if (row.refusal.empty()) {
        edit();
        // Compares the whole sequence, so it also shows that the stored neighbours kept their
        // ticks: 960-1920 is added beside 1920-2880 and both appear.
        EXPECT_EQ(StoredSpans(row.watched), row.made);
        return;
    }
    try {
        edit();
        ADD_FAILURE() << "not refused; ticks now " << testing::PrintToString(StoredSpans(row.watched));
    } catch (const CL::EditorEditNotAllowed& refusal) {
        EXPECT_EQ(refusal.what(), row.refusal);
    }
    // Reached after a missing refusal as well, since the failure above does not end the test.
    EXPECT_TRUE(StoredSong() == before);
    EXPECT_FALSE(editor.CanUndo());
}

INSTANTIATE_TEST_SUITE_P(Rows, WholeFit, testing::ValuesIn(kRows), RowName<testing::TestParamInfo<WholeRow>>);

}  // namespace
