// The rule set, one row per case: the events stored before the editor is
// built, one edit (an add, or a start/end edit of a stored event with its
// flags), and either the ticks of the watched sequence afterwards or the
// exact refusal. A refused edit leaves the song log and the history as they were.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <string>

#include "core/Sources/changelog/caesura.h"
#include "core/Sources/changelog/click.h"
#include "core/Sources/changelog/cut.h"
#include "core/Sources/changelog/editor_exceptions.h"
#include "core/Sources/changelog/fermata.h"
#include "core/Sources/changelog/marker.h"
#include "core/Sources/changelog/osc.h"
#include "core/Sources/changelog/repeat.h"
#include "core/Sources/changelog/sfx_ambient.h"
#include "core/Sources/changelog/tempo_scale.h"
#include "core/Sources/changelog/transpose.h"
#include "core/Sources/changelog/vamp.h"
#include "core/tests/validation/validation_fixture.h"

namespace {

using namespace validation_test;
using Builder = zarn::test::ChangeLogBuilder;

// Runs one parameterised test over a static table of edits. A row's callback fills a change-log
// builder, the fixture makes that log active and builds an editor on it, ApplyEdit performs the
// edit, and the outcome is read back through copies of the stored song. An empty refusal text
// selects the branch that expects the edit to be made; a filled one selects the branch that
// compares the message and checks that song and history are untouched. The messages here are
// compared whole, so a change of wording in the editor needs the same change here.
const char kReadOnly[] =
    "This edit cannot be completed because the changelog is in readonly mode. Please upgrade your application "
    "from the website or app store and try again.";
// Checked after snapping to beats: 1000 and 1100 both snap to 960, so a range given with different
// ends can still be refused with this.
const char kZeroLength[] = "This event must specify different start and end points.";
const char kEndBeforeStart[] = "The start of this event must be before the end.";
// The answer when trimming leaves nothing, as for 960-1440 inside a vamp at 480-1920.
const char kEclipsed[] = "New event is eclipsed by existing event.";
const char kSameRegion[] = "Edit must not match start and end positions";
// For ranges that lie within a cut; a single tick within one gets kPointInCut instead. A range
// that only reaches out of the cut is trimmed: 1440-2880 against a cut at 960-1920 becomes
// 1920-2880.
const char kInsideCut[] = "Edit may not be made inside of a cut.";
const char kStartAtCutEnd[] = "New event cannot start where old event ends. You may combine them into a single event.";
// Cuts may not touch, and trimming can bring this about: 0-2880 over a cut at 960-1920 is cut back
// to 0-960, which then ends where the stored cut starts.
const char kEndAtCutStart[] = "New event cannot end where old event start. You may combine them into a single event.";
const char kPointInCut[] = "Cannot create edit inside of cut.";
const char kMarkerExists[] = "Marker already exists at this tick index.";
const char kCaesuraExists[] = "Caesura already exists at this tick index.";
// Given for ticks up to and including the song start at 1920, so 0 and 500 get it too, not just
// 1920 itself.
const char kCaesuraAtStart[] =
    "Caesura not allowed on first beat of song. Try turning off the previous song's attacca instead.";
// A range from 1440 to 3840 is 2400 ticks, which holds two and a half half notes of 960.
const char kClickPieces[] = "Click edit does not create whole number of clicks for selected region.";
// Also the answer to zero clocks per click, which no length can be divided by.
const char kClickLength[] = "Click edit must evenly divide into edit length.";
// Both limits are allowed: 0.5 and 2.0 are made, 0.49 and 2.01 refused.
const char kTempo[] = "Tempo changes must be between 50% and 200%.";

constexpr uint8_t kVamp = CL::Vamp::evt_code;
constexpr uint8_t kRepeat = CL::Repeat::evt_code;
constexpr uint8_t kCut = CL::Cut::evt_code;
constexpr uint8_t kTranspose = CL::Transpose::evt_code;
constexpr uint8_t kTempoScale = CL::TempoScale::evt_code;
constexpr uint8_t kMarker = CL::Marker::evt_code;
constexpr uint8_t kClick = CL::Click::evt_code;
constexpr uint8_t kSkip = CL::Fermata::evt_code;
constexpr uint8_t kCaesura = CL::Caesura::evt_code;
constexpr uint8_t kAmbient = CL::SfxAmbient::evt_code;
constexpr uint8_t kOsc = CL::Osc::evt_code;

// Filled by position in Add and Change, so the order of the members matters. A non-null added
// decides the kind of edit, and the other members are then not read.
struct Edit {
    std::shared_ptr<cmn::ZarnEvent> added;  // an add; otherwise a start/end edit of a stored event:
    uint8_t kind = 0;
    size_t index = 0;
    uint32_t start = 0;
    uint32_t end = 0;
    // Widens a zero-length range by one beat towards the start: 960-960 becomes 480-960, while 0-0
    // has no beat before it and is refused. The right flag mirrors this: 960-960 becomes 960-1440,
    // and 7680-7680 is refused at the song end.
    bool adjustLeft = false;
    bool adjustRight = false;
};

// Builds the event from the constructor arguments of its kind. Rows are copied into the test
// suite, and the shared pointer lets the copies hold the same event.
template <class Kind, class... Args>
Edit Add(Args&&... args) {
    return {std::make_shared<Kind>(std::forward<Args>(args)...)};
}
Edit Change(uint8_t kind, size_t index, uint32_t start, uint32_t end, bool adjustLeft = false,
            bool adjustRight = false) {
    return {nullptr, kind, index, start, end, adjustLeft, adjustRight};
}

struct Row {
    const char* name;
    std::function<void(Builder&)> stored;
    Edit edit;
    uint8_t watched;   // the sequence whose ticks are the result
    // The whole sequence in order, with stored events included, not just the edited one.
    Spans ticks;       // the result when the edit is made
    std::string refusal = {};  // the result when it is refused
    bool readOnly = false;
};

// These helpers and kNaN stand before kRows because variables in one file are initialised in order
// and the rows copy them.
const auto kNothing = [](Builder&) {};
const auto kCut960 = [](Builder& b) { b.Cut(960, 1920); };
// Not a number compares false with both limits, so a test for below 0.5 or above 2.0 alone would
// let it through.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Row names become test names with each character other than a letter or digit turned into an
// underscore, so two names must differ in more than punctuation.
const Row kRows[] = {
    // The no-overlap rule.
    {"a vamp inside a vamp", [](Builder& b) { b.Vamp(480, 1920); }, Add<CL::Vamp>(960, 1440, "", 0), kVamp,
     {}, kEclipsed},
    {"a vamp reaching into a later vamp", [](Builder& b) { b.Vamp(480, 1440); }, Add<CL::Vamp>(0, 960, "", 0),
     kVamp, {{0, 480}, {480, 1440}}},
    {"a vamp reaching out of an earlier vamp", [](Builder& b) { b.Vamp(480, 1440); },
     Add<CL::Vamp>(960, 1920, "", 0), kVamp, {{480, 1440}, {1440, 1920}}},
    {"a skip over two skips ends at the first", [](Builder& b) { b.Fermata(960, 1440).Fermata(1920, 2400); },
     Add<CL::Fermata>(480, 2880, "", 0), kSkip, {{480, 960}, {960, 1440}, {1920, 2400}}},
    {"a vamp widened over its neighbour stops at it", [](Builder& b) { b.Vamp(480, 960).Vamp(1920, 2880); },
     Change(kVamp, 0, 480, 2400), kVamp, {{480, 1920}, {1920, 2880}}},
    {"a vamp moved onto itself is not eclipsed by itself", [](Builder& b) { b.Vamp(480, 1920); },
     Change(kVamp, 0, 960, 1440), kVamp, {{960, 1440}}},

    // Beat alignment.
    {"ticks snap to the nearest beats, a tie to the later one", kNothing, Add<CL::Vamp>(1000, 1200, "", 0),
     kVamp, {{960, 1440}}},
    {"a marker snaps to a beat", kNothing, Add<CL::Marker>(1300, "Top", ""), kMarker, {{1440, 0}}},
    {"an ambient sound effect is not aligned", kNothing,
     Add<CL::SfxAmbient>(1000, 1300, "", zarn::test::SfxProps("rain")), kAmbient, {{1000, 1300}}},
    {"a caesura is not aligned", kNothing, Add<CL::Caesura>(1921, "", 0), kCaesura, {{1921, 0}}},

    // Repeats: partial overlap, nesting allowed.
    {"a repeat straddling a repeat loses the shared part", [](Builder& b) { b.Repeat(480, 1920); },
     Add<CL::Repeat>(960, 2880, "", 0), kRepeat, {{480, 1920}, {1920, 2880}}},
    {"a repeat nested in a repeat", [](Builder& b) { b.Repeat(480, 1920); }, Add<CL::Repeat>(960, 1440, "", 0),
     kRepeat, {{480, 1920}, {960, 1440}}},
    {"a repeat on exactly a repeat's region", [](Builder& b) { b.Repeat(480, 1920); },
     Add<CL::Repeat>(480, 1920, "", 0), kRepeat, {}, kSameRegion},
    {"nested repeats: a repeat straddling the outer one", [](Builder& b) {
         // The new 2400-4800 meets both the inner 1920-2880 and the outer 0-3840. Trimming to 2880
         // would still leave it across the outer end, so it has to start at 3840.
         b.Repeat(0, 3840).Repeat(480, 960).Repeat(1920, 2880);
     },
     Add<CL::Repeat>(2400, 4800, "", 0), kRepeat, {{0, 3840}, {480, 960}, {1920, 2880}, {3840, 4800}}},
    {"a vamp straddling a repeat", [](Builder& b) { b.Repeat(960, 1920); }, Add<CL::Vamp>(480, 1440, "", 0),
     kVamp, {{480, 960}}},
    {"a vamp inside a repeat", [](Builder& b) { b.Repeat(480, 1920); }, Add<CL::Vamp>(960, 1440, "", 0), kVamp,
     {{960, 1440}}},
    {"a repeat on exactly a vamp's region", [](Builder& b) { b.Vamp(960, 1920); },
     Add<CL::Repeat>(960, 1920, "", 0), kRepeat, {}, kSameRegion},

    // Cuts: the cut rule for other kinds.
    {"a transposition containing a cut", kCut960, Add<CL::Transpose>(0, 3840, "", 2), kTranspose, {{0, 3840}}},
    {"a transposition inside a cut", kCut960, Add<CL::Transpose>(1440, 1920, "", 2), kTranspose, {}, kInsideCut},
    {"a transposition reaching out of a cut", kCut960, Add<CL::Transpose>(1440, 2880, "", 2), kTranspose,
     {{1920, 2880}}},
    {"a vamp reaching into a cut", kCut960, Add<CL::Vamp>(0, 1440, "", 0), kVamp, {{0, 960}}},
    {"a marker inside a cut", kCut960, Add<CL::Marker>(1200, "Top", ""), kMarker, {}, kPointInCut},
    {"an OSC cue inside a cut", kCut960, Add<CL::Osc>(1000, "", CL::OscProperties()), kOsc, {}, kPointInCut},
    {"a marker on a cut's end", kCut960, Add<CL::Marker>(1920, "Top", ""), kMarker, {{1920, 0}}},

    // Cuts among cuts.
    {"a cut starting where a cut ends", kCut960, Add<CL::Cut>(1920, 2880, "", 0), kCut, {}, kStartAtCutEnd},
    {"a cut ending where a cut starts", kCut960, Add<CL::Cut>(0, 960, "", 0), kCut, {}, kEndAtCutStart},
    {"a cut over a cut stops at it, then touches it", kCut960, Add<CL::Cut>(0, 2880, "", 0), kCut, {},
     kEndAtCutStart},
    {"a cut widened past its own end", kCut960, Change(kCut, 0, 960, 2400), kCut, {{960, 2400}}},
    {"nested repeats: a cut over the outer one's end", [](Builder& b) {
         // Watches the repeats, not the cut: the outer one ends at 3840 inside the new cut and is
         // shortened to 3360, while the inner one that ends at 3360 only touches the cut and
         // stays.
         b.Repeat(0, 3840).Repeat(480, 960).Repeat(2880, 3360);
     },
     Add<CL::Cut>(3360, 4320, "", 0), kRepeat, {{0, 3360}, {480, 960}, {2880, 3360}}},

    // Zero length and order.
    {"a zero-length region widened to the right", [](Builder& b) { b.Vamp(2880, 3360); },
     Change(kVamp, 0, 960, 960, false, true), kVamp, {{960, 1440}}},
    {"a zero-length region widened to the left", [](Builder& b) { b.Vamp(2880, 3360); },
     Change(kVamp, 0, 960, 960, true, false), kVamp, {{480, 960}}},
    {"a zero-length region without a flag", [](Builder& b) { b.Vamp(2880, 3360); }, Change(kVamp, 0, 960, 960),
     kVamp, {}, kZeroLength},
    {"a zero-length region at the first beat widened to the left", [](Builder& b) { b.Vamp(2880, 3360); },
     Change(kVamp, 0, 0, 0, true, false), kVamp, {}, kZeroLength},
    {"a zero-length region at the song end widened to the right", [](Builder& b) { b.Vamp(2880, 3360); },
     Change(kVamp, 0, 7680, 7680, false, true), kVamp, {}, kZeroLength},
    {"a new region that snaps to nothing", kNothing, Add<CL::Vamp>(1000, 1100, "", 0), kVamp, {}, kZeroLength},
    {"an end before the start", kNothing, Add<CL::Vamp>(1920, 960, "", 0), kVamp, {}, kEndBeforeStart},

    // Single-tick kinds.
    {"a marker on a marker", [](Builder& b) { b.Marker(960, "A"); }, Add<CL::Marker>(960, "B", ""), kMarker, {},
     kMarkerExists},
    {"a marker moved onto its own tick", [](Builder& b) { b.Marker(960, "A"); }, Change(kMarker, 0, 1000, 0),
     kMarker, {{960, 0}}},
    {"a caesura on a caesura", [](Builder& b) { b.Caesura(2400); }, Add<CL::Caesura>(2400, "", 0), kCaesura, {},
     kCaesuraExists},
    {"a caesura on the song start", kNothing, Add<CL::Caesura>(1920, "", 0), kCaesura, {}, kCaesuraAtStart},
    {"a caesura before the song start", kNothing, Add<CL::Caesura>(500, "", 0), kCaesura, {}, kCaesuraAtStart},
    // The change-log reader leaves out a caesura on the first tick.
    {"a caesura on the first tick", kNothing, Add<CL::Caesura>(0, "", 0), kCaesura, {}, kCaesuraAtStart},

    // Tempo scales.
    {"a tempo scale of 2.0", kNothing, Add<CL::TempoScale>(960, 1920, "", 2.0), kTempoScale, {{960, 1920}}},
    {"a tempo scale of 0.5", kNothing, Add<CL::TempoScale>(960, 1920, "", 0.5), kTempoScale, {{960, 1920}}},
    {"a tempo scale of 2.01", kNothing, Add<CL::TempoScale>(960, 1920, "", 2.01), kTempoScale, {}, kTempo},
    {"a tempo scale of 0.49", kNothing, Add<CL::TempoScale>(960, 1920, "", 0.49), kTempoScale, {}, kTempo},
    {"a tempo scale that is not a number", kNothing, Add<CL::TempoScale>(960, 1920, "", kNaN), kTempoScale, {},
     kTempo},

    // Clicks.
    {"a click of eighths over a bar", kNothing, Add<CL::Click>(1920, 3840, "", 4), kClick, {{1920, 3840}}},
    {"a click of half notes from the middle of a bar", kNothing, Add<CL::Click>(1440, 3840, "", 16), kClick, {},
     kClickPieces},
    {"a click past the last bar line that does not fill its length", kNothing, Add<CL::Click>(6240, 7680, "", 32),
     kClick, {}, kClickLength},
    {"a click with no clocks per click", kNothing, Add<CL::Click>(1920, 3840, "", 0), kClick, {}, kClickLength},
    {"a click snaps to the timeline's beats", kNothing, Add<CL::Click>(1900, 3900, "", 8), kClick,
     {{1920, 3840}}},
    {"a click overlapping a click", [](Builder& b) { b.Click(1920, 3840, 8); }, Add<CL::Click>(2880, 5760, "", 8),
     kClick, {{1920, 3840}, {3840, 5760}}},

    // Read-only change logs.
    {"a read-only change log", kNothing, Add<CL::Vamp>(960, 1920, "", 0), kVamp, {}, kReadOnly, true},
    {"a read-only change log, start/end edit", [](Builder& b) { b.Vamp(480, 960); }, Change(kVamp, 0, 480, 1440),
     kVamp, {}, kReadOnly, true},
};

void ApplyEdit(CL::Editor& editor, const Edit& edit) {
    if (edit.added) {
        editor.AddEvent(*edit.added);
        return;
    }
    // A copy, taken with the reader lock already released, since the editor must not be called
    // while it is held.
    const std::shared_ptr<cmn::ZarnEvent> stored = StoredEvent(edit.kind, edit.index);
    editor.EditEventStartEndValues(*stored, edit.start, edit.end, edit.adjustLeft, edit.adjustRight);
}

// GoogleTest finds this by argument type, so it must share the namespace of Row; without it a
// failure would print the row's raw bytes.
void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

class ValidationRulesTest : public testing::TestWithParam<Row> {};

TEST_P(ValidationRulesTest, EditGivesTicksOrRefusal) {
    const Row& row = GetParam();
    Builder log = OneSongLog();
    // Must run before the fixture is built, which takes its log from the builder at that point.
    row.stored(log);
    Fixture fixture(log, OneSong(), row.readOnly);
    CL::Editor& editor = fixture.editor();
    const CL::SongLog before = StoredSong();
    ASSERT_FALSE(editor.CanUndo());  // creates the song's (empty) history, as any edit does
    // Read after the CanUndo call, or the empty history it creates could show up as a difference
    // in a refused row.
    const std::string historyBefore = HistoryText(editor);

    if (row.refusal.empty()) {
        ApplyEdit(editor, row.edit);
        EXPECT_EQ(StoredSpans(row.watched), row.ticks);
        // Holds even when the ticks come out unchanged: the marker moved to 1000 snaps back to 960
        // and still leaves an action to undo.
        EXPECT_TRUE(editor.CanUndo());
        return;
    }
    try {
        ApplyEdit(editor, row.edit);
        // Does not stop the test, so the checks for an unchanged song and history below still run.
        ADD_FAILURE() << "not refused; ticks now " << testing::PrintToString(StoredSpans(row.watched));
    } catch (const CL::EditorEditNotAllowed& refusal) {
        EXPECT_EQ(refusal.what(), row.refusal);
    }
    EXPECT_TRUE(StoredSong() == before);
    EXPECT_EQ(HistoryText(editor), historyBefore);
    EXPECT_FALSE(editor.CanUndo());
    EXPECT_FALSE(editor.CanRedo());
}

INSTANTIATE_TEST_SUITE_P(Rows, ValidationRulesTest, testing::ValuesIn(kRows), RowName<testing::TestParamInfo<Row>>);

}  // namespace
