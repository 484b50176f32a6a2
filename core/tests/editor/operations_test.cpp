// Edit operations on the selected song and the show-wide edits.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Sources/changelog/click.h"
#include "core/Sources/changelog/custom_bar.h"
#include "core/Sources/changelog/editor_exceptions.h"
#include "core/Sources/changelog/marker.h"
#include "core/Sources/changelog/repeat.h"
#include "core/Sources/changelog/sfx.h"
#include "core/Sources/changelog/tempo_scale.h"
#include "core/Sources/changelog/vamp.h"
#include "core/tests/editor/editor_test_support.h"

namespace {

using namespace editor_test;

// The log starts with a repeat from 480 to 1920. The added one starts on the same tick and must
// land in front of it, so the spans read {480, 960}, {480, 1920}. Sorting by start tick alone
// would leave that order open, so this pins it.
TEST(EditorOperationsTest, ANewEventGoesBeforeThoseStartingOnItsTick) {
    EditorScope scope(TwoSongLog().Repeat(480, 1920));
    const cmn::ZarnEvent& added = scope.editor().AddEvent(CL::Repeat(480, 960, "", 1));
    EXPECT_EQ(added.end(), 960u);
    EXPECT_EQ(SpansOf(StoredSong().GetRepeats()), (Spans{{480, 960}, {480, 1920}}));
    // An added event has no earlier state, so its history item comes with an empty original. An
    // edit fills both sides, as the tests below check.
    ASSERT_EQ(scope.editor().GetEditedEvents().size(), 1u);
    EXPECT_FALSE(scope.editor().GetEditedEvents()[0].original);
}

TEST(EditorOperationsTest, MoveTrimAndDragKeepTheSequenceSorted) {
    EditorScope scope(TwoSongLog().Vamp(480, 960).Vamp(1920, 2880));
    CL::Editor& editor = scope.editor();
    // A move keeps the length: the vamp is 480 ticks long, so start 3840 gives end 4320. It also
    // passes the vamp at 1920, so from here on the moved vamp sits at index 1.
    const cmn::ZarnEvent& moved = editor.MoveEvent(StoredVamp(0), 3840);
    EXPECT_EQ(moved.start(), 3840u);
    EXPECT_EQ(moved.end(), 4320u);
    EXPECT_EQ(StoredVamps(), (Spans{{1920, 2880}, {3840, 4320}}));

    editor.TrimEvent(StoredVamp(1), 3840, 5760);
    EXPECT_EQ(StoredVamps(), (Spans{{1920, 2880}, {3840, 5760}}));
    // The new start of 0 puts the vamp in front of the other again, so the next call finds it at
    // index 0. Indexes have to be read afresh after every edit that changes a start.
    editor.EditEventStartEndValues(StoredVamp(1), 0, 960, false, false);
    EXPECT_EQ(StoredVamps(), (Spans{{0, 960}, {1920, 2880}}));
    // The vamp is 960 ticks long, so its end would not fit in 32 bits after this move. The edit
    // must throw rather than store an end that has wrapped round to a small tick.
    EXPECT_THROW(editor.MoveEvent(StoredVamp(0), std::numeric_limits<uint32_t>::max()), std::out_of_range);
    EXPECT_EQ(StoredVamps(), (Spans{{0, 960}, {1920, 2880}}));
}

// The caller may hand over the stored event itself (as returned by an edit):
// the recorded item still holds the event as it was.
TEST(EditorOperationsTest, EditsHandedTheStoredEventRecordItAsItWas) {
    // Each row brings its own kind of event, the edit to run and the value text expected before
    // and after. Values are compared as text, which lets int, float and string edits share one
    // loop: a tempo scale of 1.0 reads "100.00%" and 1.5 reads "150.00%".
    const struct {
        const char* name;
        std::shared_ptr<cmn::ZarnEvent> event;
        std::function<void(CL::Editor&, const cmn::ZarnEvent&)> edit;
        std::string before;
        std::string after;
    } cases[] = {
        {"int value of a vamp", std::make_shared<CL::Vamp>(960, 1920, "", 2),
         [](CL::Editor& e, const cmn::ZarnEvent& s) { e.EditEventIntValue(s, 5); }, "2", "5"},
        {"float value of a tempo scale", std::make_shared<CL::TempoScale>(960, 1920, "", 1.0),
         [](CL::Editor& e, const cmn::ZarnEvent& s) { e.EditEventFloatValue(s, 1.5); }, "100.00%", "150.00%"},
        {"text of a marker", std::make_shared<CL::Marker>(960, "Top", ""),
         [](CL::Editor& e, const cmn::ZarnEvent& s) { e.EditEventStringValue(s, "Go"); }, "Top", "Go"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EditorScope scope(TwoSongLog());
        CL::Editor& editor = scope.editor();
        // The reference returned by AddEvent goes straight in as the target, so the edit reads its
        // argument from the slot it is about to write. If it wrote first and copied afterwards,
        // the vamp row would record "5" on both sides.
        c.edit(editor, editor.AddEvent(*c.event));
        const CL::HistoryAction items = editor.GetEditedEvents();
        // Two actions have run by now, the add and the edit, yet there is one item: the list
        // covers the latest action and not the whole history.
        ASSERT_EQ(items.size(), 1u);
        ASSERT_TRUE(items[0].original && items[0].edited);
        EXPECT_EQ(items[0].original->value(), c.before);
        EXPECT_EQ(items[0].edited->value(), c.after);
        editor.Undo();
        // After an undo the edited side holds what the song holds now, so an undo is reported like
        // an edit in the other direction: from "5" back to "2" in the vamp row.
        EXPECT_EQ(editor.GetEditedEvents()[0].edited->value(), c.before);
    }
}

TEST(EditorOperationsTest, DeletingTheStoredEventItselfRecordsThatEvent) {
    EditorScope scope(TwoSongLog().Vamp(1920, 2880));
    CL::Editor& editor = scope.editor();
    // The new vamp starts before the stored one, so it takes the first slot and the vamp at 1920
    // moves up behind it. That gives the delete a neighbour that can slide into the freed slot.
    const cmn::ZarnEvent& first = editor.AddEvent(CL::Vamp(480, 960, "", 0));
    editor.DeleteEvent(first);  // its slot now holds the vamp after it
    EXPECT_EQ(StoredVamps(), (Spans{{1920, 2880}}));
    const CL::HistoryAction items = editor.GetEditedEvents();
    ASSERT_EQ(items.size(), 1u);
    ASSERT_TRUE(items[0].original);
    // A record read through the reference after the removal would show the neighbour's start,
    // 1920. A start of 480 proves that the event was copied first.
    EXPECT_EQ(items[0].original->start(), 480u);
    // The undo works from the recorded copy and must also find the sorted place again, in front of
    // the vamp at 1920.
    editor.Undo();
    EXPECT_EQ(StoredVamps(), (Spans{{480, 960}, {1920, 2880}}));
}

TEST(EditorOperationsTest, AnIntValueOnAMarkerIsRecordedAndChangesNothingElse) {
    EditorScope scope(TwoSongLog().Marker(960, "Top"));
    CL::Editor& editor = scope.editor();
    // Both the log and the marker are copied before the edit, so the checks below compare against
    // the old state and not against storage the edit may have touched.
    const CL::ChangeLog before = ActiveLogCopy();
    const CL::Marker marker = StoredSong().GetMarkers().at(0);
    editor.EditEventIntValue(marker, 7);
    EXPECT_TRUE(ActiveLogCopy() == before);
    // The edit has no effect on the marker's content but still counts as an action: one item with
    // both sides set, the edited side equal to the marker as it was.
    const CL::HistoryAction items = editor.GetEditedEvents();
    ASSERT_EQ(items.size(), 1u);
    ASSERT_TRUE(items[0].original && items[0].edited);
    EXPECT_TRUE(items[0].edited->operator==(marker));
}

// Whatever an operation throws, it changes nothing, records nothing and lets
// go of the lock.
TEST(EditorOperationsTest, FailedOperationsChangeNothingAndReleaseTheLock) {
    // Neither event is in the log built below, which holds one vamp from 960 to 1920 and the
    // show-wide effect "sfx.001". The lambdas capture both by reference, so they have to be
    // declared ahead of the table and outlive it.
    const CL::Vamp missing(2880, 3840, "12.vamp.9", 0);
    const CL::Sfx unknownSfx(0, "sfx.404", zarn::test::SfxProps("bell"));
    const struct {
        const char* name;
        std::function<void(CL::Editor&)> call;
    } cases[] = {
        {"DeleteEvent", [&](CL::Editor& e) { e.DeleteEvent(missing); }},
        {"MoveEvent", [&](CL::Editor& e) { e.MoveEvent(missing, 0); }},
        {"TrimEvent", [&](CL::Editor& e) { e.TrimEvent(missing, 0, 480); }},
        {"EditEventStartEndValues", [&](CL::Editor& e) { e.EditEventStartEndValues(missing, 0, 480, true, false); }},
        {"EditEventIntValue", [&](CL::Editor& e) { e.EditEventIntValue(missing, 1); }},
        {"EditEventFloatValue", [&](CL::Editor& e) { e.EditEventFloatValue(missing, 1.0); }},
        {"EditEventStringValue", [&](CL::Editor& e) { e.EditEventStringValue(missing, "x"); }},
        {"EditEventOscPropertyValues", [&](CL::Editor& e) { e.EditEventOscPropertyValues(missing, {}); }},
        {"EditEventSFXPropertyValues", [&](CL::Editor& e) { e.EditEventSFXPropertyValues(missing, {}); }},
        {"DeleteSoundEffect", [&](CL::Editor& e) { e.DeleteSoundEffect(unknownSfx); }},
        {"EditSoundEffectSFXPropertyValues",
         [&](CL::Editor& e) { e.EditSoundEffectSFXPropertyValues(unknownSfx, {}); }},
    };
    // Every row gets its own scope and log, so a change, a history entry or a lock left behind by
    // one operation cannot affect the result of the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EditorScope scope(TwoSongLog().Vamp(960, 1920).ShowSfx("sfx.001", zarn::test::SfxProps("bell")));
        CL::Editor& editor = scope.editor();
        const CL::ChangeLog before = ActiveLogCopy();
        EXPECT_THROW(c.call(editor), CL::EditorEventNotFound);
        EXPECT_TRUE(WriterLockIsFree());
        EXPECT_TRUE(ActiveLogCopy() == before);
        // The show-wide effects are counted on their own, so this check does not depend on what
        // the comparison of two logs covers.
        EXPECT_EQ(ActiveLogCopy().GetSoundEffects().size(), 1u);
        EXPECT_FALSE(editor.CanUndo());
    }
}

TEST(EditorOperationsTest, KindsTheEditorDoesNotEditAreProgrammingErrors) {
    EditorScope scope(TwoSongLog());
    // The try block is there to read the message, since EXPECT_THROW would check the type alone.
    // The type says little here: std::out_of_range and std::invalid_argument derive from
    // std::logic_error too, so the text is what identifies this refusal.
    try {
        scope.editor().AddEvent(CL::CustomBar(960, "4a"));
        ADD_FAILURE() << "no exception";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Unsupported event code: 75");
    }
    EXPECT_TRUE(WriterLockIsFree());
    EXPECT_FALSE(scope.editor().CanUndo());
}

// A click value with no MIDI clocks per click would give the beat grid a step
// of 0: refused before anything changes.
TEST(EditorOperationsTest, ClickValuesWithoutClocksPerClickAreRefused) {
    // The rows fit a step of 24 * value / notated32PerQuarter whole clocks. With 32 per quarter, a
    // value of 1 gives 24 / 32, which is cut to 0 and refused. With 24 per quarter it gives
    // exactly 1 and passes. With 8 per quarter, a value of 4 gives 12 clocks, an eighth.
    const struct {
        const char* name;
        uint8_t notated32PerQuarter;
        int value;
        bool refused;
    } cases[] = {
        {"zero", 8, 0, true},
        {"negative", 8, -8, true},
        {"shorter than a clock", 32, 1, true},
        {"one clock", 24, 1, false},
        {"eighths", 8, 4, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zarn::test::SongDef song = SongDef("12");
        // The row's meter replaces the one of song 12, the song whose click is edited, because the
        // same click value can be valid under one meter and refused under another.
        song.meters = {{0, zarn::test::MeterDef{4, 4, 24, c.notated32PerQuarter}}};
        EditorScope scope({SongDef("1"), song}, TwoSongLog().Click(1920, 3840, 8).Build());
        ProbeEditor& editor = scope.editor();
        const CL::Click click = StoredSong().GetClicks().at(0);
        const CL::ChangeLog before = ActiveLogCopy();
        if (c.refused) {
            try {
                editor.EditEventIntValue(click, c.value);
                ADD_FAILURE() << "no exception";
            } catch (const CL::EditorEditNotAllowed& e) {
                EXPECT_STREQ(e.what(), "Click edit must evenly divide into edit length.");
            }
            EXPECT_TRUE(ActiveLogCopy() == before);
            EXPECT_FALSE(editor.CanUndo());
            EXPECT_TRUE(WriterLockIsFree());
        } else {
            editor.EditEventIntValue(click, c.value);
            EXPECT_EQ(StoredSong().GetClicks().at(0).int_value(), c.value);
            // A clock is 480 / 24 = 20 ticks. In the one clock row, 2150 lies midway between 2140
            // and 2160 and the later wins. In the eighths row the candidates are 1920, 2160 and
            // 2400. The old quarter-note grid would have given 1920, so the result shows that the
            // edit rebuilt the grid.
            EXPECT_EQ(editor.GetBeatAlignedTickIndex_(2150), 2160u);  // the grid has the new subdivisions
        }
    }
}

// Starts from valid properties and sets the three levels, so a row can spoil one of them while the
// other two stay finite. The refusal can then come from that level alone.
CL::SfxProperties WithLevels(float volume, float reverb, float pan) {
    CL::SfxProperties properties = zarn::test::SfxProps("bell");
    properties.setVolume(volume);
    properties.setReverb(reverb);
    properties.setPan(pan);
    return properties;
}

// Values the change-log file cannot write would make the next save fail.
TEST(EditorOperationsTest, ValuesTheFileCannotHoldAreRefused) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    // These are functions and not values because the table is built before any scope exists. Each
    // row has to read the event from the log of its own scope when its edit runs.
    const auto tempo = [] { return StoredSong().GetTempoScales().at(0); };
    const auto sfx = [] { return StoredSong().GetSfxs().at(0); };
    const CL::Sfx showSfx(0, "sfx.001", zarn::test::SfxProps("bell"));
    // The rows reach the same rule by different routes. 1e300 is finite as a double but beyond the
    // range of a float, about 3.4e38. The int edit of a tempo scale takes the bits of a float, so
    // it can bring in a NaN without passing through the float edit.
    const struct {
        const char* name;
        std::function<void(CL::Editor&)> call;
    } cases[] = {
        {"float NaN", [&](CL::Editor& e) { e.EditEventFloatValue(tempo(), nan); }},
        {"float infinity", [&](CL::Editor& e) { e.EditEventFloatValue(tempo(), -double(inf)); }},
        {"float beyond a float", [&](CL::Editor& e) { e.EditEventFloatValue(tempo(), 1e300); }},
        {"int bits of a NaN tempo scale",
         [&](CL::Editor& e) { e.EditEventIntValue(tempo(), std::bit_cast<int>(float(nan))); }},
        {"event volume", [&](CL::Editor& e) { e.EditEventSFXPropertyValues(sfx(), WithLevels(float(nan), 0, 0.5f)); }},
        {"event reverb", [&](CL::Editor& e) { e.EditEventSFXPropertyValues(sfx(), WithLevels(0.5f, inf, 0.5f)); }},
        {"new event pan", [&](CL::Editor& e) { e.AddEvent(CL::Sfx(2880, "", WithLevels(0.5f, 0, -inf))); }},
        {"show-wide new", [&](CL::Editor& e) { e.AddSoundEffect(CL::Sfx(0, "sfx.002", WithLevels(inf, 0, 0.5f))); }},
        {"show-wide edit",
         [&](CL::Editor& e) { e.EditSoundEffectSFXPropertyValues(showSfx, WithLevels(0.5f, float(nan), 0.5f)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The log holds valid targets for all the edits: a tempo scale, an effect in the song and
        // a show-wide one. A missing event would throw a different exception type, so the one
        // expected below can be put down to the value.
        EditorScope scope(TwoSongLog()
                              .TempoScale(960, 1920, 1.0)
                              .Sfx(1920, zarn::test::SfxProps("bell"))
                              .ShowSfx("sfx.001", zarn::test::SfxProps("bell")));
        CL::Editor& editor = scope.editor();
        const CL::ChangeLog before = ActiveLogCopy();
        EXPECT_THROW(c.call(editor), std::invalid_argument);
        const CL::ChangeLog after = ActiveLogCopy();
        EXPECT_TRUE(after == before);
        EXPECT_EQ(after.GetSoundEffects().size(), 1u);
        // Saving the log is the final proof that no value slipped in that the file cannot hold.
        EXPECT_NO_THROW(after.SaveToVector());
        EXPECT_FALSE(editor.CanUndo());
        EXPECT_TRUE(WriterLockIsFree());
    }
}

TEST(EditorShowWideTest, SoundEffectsAreAddedEditedAndDeleted) {
    EditorScope scope(TwoSongLog().ShowSfx("sfx.001", zarn::test::SfxProps("bell")));
    CL::Editor& editor = scope.editor();
    // Adding a show-wide effect needs an id from the caller, unlike AddEvent, which the tests
    // above call with an empty one.
    try {
        editor.AddSoundEffect(CL::Sfx(0, "", zarn::test::SfxProps("horn")));
        ADD_FAILURE() << "no exception";
    } catch (const CL::EditorEditNotAllowed& e) {
        EXPECT_STREQ(e.what(), "A new SFX cannot be created without an event Id.");
    }
    // The call returns the number part alone, filled to three digits, and the caller adds the
    // prefix. With "sfx.001" taken it gives "002".
    const std::string id = "sfx." + editor.GetNextSfxEventIdSuffix();
    EXPECT_EQ(id, "sfx.002");
    const CL::Sfx& added = editor.AddSoundEffect(CL::Sfx(0, id, zarn::test::SfxProps("horn")));
    EXPECT_EQ(added.EventId(), "sfx.002");

    // ActiveLogCopy returns a temporary, so the effect is copied out of it before the statement
    // ends. Index 1 is the effect just added, behind "sfx.001".
    const CL::Sfx stored = *ActiveLogCopy().GetSoundEffects().at(1);
    const CL::Sfx& edited = editor.EditSoundEffectSFXPropertyValues(stored, zarn::test::SfxProps("gong"));
    EXPECT_EQ(edited.sfx_properties().effectId(), "gong");

    editor.DeleteSoundEffect(*ActiveLogCopy().GetSoundEffects().at(0));
    const CL::ChangeLog after = ActiveLogCopy();
    ASSERT_EQ(after.GetSoundEffects().size(), 1u);
    EXPECT_EQ(after.GetSoundEffects()[0]->EventId(), "sfx.002");
    // A show-wide edit belongs to no single song, so the test asks for something to undo across
    // all songs.
    EXPECT_TRUE(editor.CanUndoAnySong());
}

TEST(EditorShowWideTest, OutputPathsNetworksAndVersion) {
    EditorScope scope(TwoSongLog().Output("OUT1", "Main"));
    CL::Editor& editor = scope.editor();
    // Setting a path goes by its id: OUT2 is new and gets added, while OUT1 exists and has its
    // name and device replaced. That leaves two entries, not three.
    editor.SetOutputPath(CL::OutputPath("OUT2", "Side", "dev2", "Device 2"));
    editor.SetOutputPath(CL::OutputPath("OUT1", "Front", "dev1", "Device 1"));
    CL::OutputPathMapT paths = editor.GetOutputPathMap();
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(paths.at("OUT1").GetName(), "Front");
    EXPECT_EQ(paths.at("OUT1").GetDeviceName(), "Device 1");

    // The id alone picks the path to delete: the empty name does not match "Side", and OUT2 still
    // goes. OUT9 does not exist and is passed over without an exception.
    editor.DeleteOutputPath(CL::OutputPath("OUT2", ""));
    editor.DeleteOutputPath(CL::OutputPath("OUT9", ""));
    EXPECT_EQ(editor.GetOutputPathMap().size(), 1u);

    const CL::NetworkPathVectorT networks = {zarn::test::QLabPeer()};
    editor.UpdateNetworks(networks);
    EXPECT_EQ(editor.GetNetworks(), networks);
    EXPECT_EQ(editor.GetVersion(), ActiveLogCopy().GetVersion());
    EXPECT_TRUE(WriterLockIsFree());

    // The map the caller holds is its own: a change-log switch cannot take it away.
    zarn::test::ActiveChangeLogScope other(zarn::test::ChangeLogBuilder("Other").Song("1", "One").Build());
    // OUT2 has been deleted from the log and another log is active by now, yet the map fetched
    // earlier still has the entry.
    EXPECT_EQ(paths.at("OUT2").GetName(), "Side");
}

}  // namespace
