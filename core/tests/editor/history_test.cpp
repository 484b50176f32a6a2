// Undo and redo per song, the touched codes and the history text.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/Sources/changelog/cut.h"
#include "core/Sources/changelog/editor_exceptions.h"
#include "core/Sources/changelog/history_item.h"
#include "core/Sources/changelog/marker.h"
#include "core/Sources/changelog/sfx.h"
#include "core/Sources/changelog/vamp.h"
#include "core/tests/editor/editor_test_support.h"

namespace {

using namespace editor_test;

// Drives an editor through edits, undo and redo, and after the steps compares the stored log with
// the state of the stacks. Each song has its own history, made of actions that hold items: an item
// without an original is a creation, one without an edited event a deletion, and one with both a
// modification. The tests read the log through copies and release any lock before calling the
// editor, which takes the lock itself. Later tests cover the written history, the beat grid and
// replays that fail halfway.
TEST(EditorHistoryTest, AddUndoRedoFollowTheLogAndTheStacks) {
    EditorScope scope(TwoSongLog());
    CL::Editor& editor = scope.editor();
    ASSERT_EQ(editor.GetSelectedSongNumber(), "12");

    struct Step {
        const char* name;
        std::function<void()> act;
        // The complete list of song 12's vamps after the step, so a leftover or doubled vamp fails
        // too.
        Spans vamps;
        bool canUndo;
        bool canRedo;
    };
    // The steps build on each other and must run in this order: undo needs the add, and redo needs
    // the undo.
    const std::vector<Step> steps = {
        {"add", [&] { editor.AddEvent(CL::Vamp(960, 1920, "", 0)); }, {{960, 1920}}, true, false},
        {"undo", [&] { editor.Undo(); }, {}, false, true},
        {"redo", [&] { editor.Redo(); }, {{960, 1920}}, true, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        EXPECT_EQ(StoredVamps(), step.vamps);
        EXPECT_EQ(editor.CanUndo(), step.canUndo);
        EXPECT_EQ(editor.CanRedo(), step.canRedo);
    }
    // The other song is untouched throughout.
    EXPECT_TRUE(StoredVamps("1").empty());
}

// The show's effect instances: each add, edit and delete is one undo step of
// the song on screen, and undo puts an instance back at its place in the list.
TEST(EditorHistoryTest, ShowWideEffectsUndoAndRedoStepByStep) {
    EditorScope scope(TwoSongLog().ShowSfx("sfx.001", zarn::test::SfxProps("bell")).ShowSfx(
        "sfx.002", zarn::test::SfxProps("horn")));
    CL::Editor& editor = scope.editor();
    const auto shown = [] {
        std::vector<std::string> rows;
        // The local keeps the copied log alive while the loop walks its list.
        const CL::ChangeLog log = ActiveLogCopy();
        for (const auto& effect : log.GetSoundEffects()) {
            rows.push_back(effect->EventId() + "=" + effect->sfx_properties().effectId());
        }
        return rows;
    };
    using Rows = std::vector<std::string>;
    const Rows start = {"sfx.001=bell", "sfx.002=horn"};
    editor.AddSoundEffect(CL::Sfx(0, "sfx.003", zarn::test::SfxProps("door.wav")));
    // The edit turns sfx.001 from bell into gong, and the next line deletes that same instance, so
    // three actions now lie on the stack.
    editor.EditSoundEffectSFXPropertyValues(*ActiveLogCopy().GetSoundEffects().at(0), zarn::test::SfxProps("gong"));
    editor.DeleteSoundEffect(*ActiveLogCopy().GetSoundEffects().at(0));
    EXPECT_EQ(shown(), (Rows{"sfx.002=horn", "sfx.003=door.wav"}));
    EXPECT_EQ(CL::GetAffectedCodes(editor.Undo()), (std::vector<int>{'Q'}));
    // The deleted effect returns to the front with its edited value, gong, because only the
    // deletion has been undone. Appending it at the end would fail here.
    EXPECT_EQ(shown(), (Rows{"sfx.001=gong", "sfx.002=horn", "sfx.003=door.wav"}));
    // These two take back the edit, gong to bell, and then the addition of sfx.003.
    editor.Undo();
    editor.Undo();
    EXPECT_EQ(shown(), start);
    EXPECT_FALSE(editor.CanUndo());
    // The song logs hold no sound effect of their own throughout.
    EXPECT_EQ(ActiveLogCopy().GetSongLog("12")->GetSfxs().size(), 0u);
    // Replays addition, edit and deletion in their first order, which ends in the same two rows as
    // before the undos.
    editor.Redo();
    editor.Redo();
    editor.Redo();
    EXPECT_EQ(shown(), (Rows{"sfx.002=horn", "sfx.003=door.wav"}));
    std::ostringstream text;
    editor.WriteHistory(text);
    EXPECT_NE(text.str().find("(show-wide) deleted"), std::string::npos) << text.str();
}

TEST(EditorHistoryTest, AnEditAfterAnUndoClearsTheRedoStack) {
    EditorScope scope(TwoSongLog());
    CL::Editor& editor = scope.editor();
    editor.AddEvent(CL::Vamp(960, 1920, "", 0));
    editor.Undo();
    ASSERT_TRUE(editor.CanRedo());
    editor.AddEvent(CL::Vamp(2880, 3840, "", 0));
    // The new edit discards the undone one. The refused redo below must also leave the log alone,
    // so only the second vamp is stored.
    EXPECT_FALSE(editor.CanRedo());
    EXPECT_THROW(editor.Redo(), CL::EditorHistoryNoActionError);
    EXPECT_EQ(StoredVamps(), (Spans{{2880, 3840}}));
}

TEST(EditorHistoryTest, UndoOfAMoveRestoresTheTicksAndReturnsOneModifiedItem) {
    EditorScope scope(TwoSongLog().Vamp(960, 1920));
    CL::Editor& editor = scope.editor();

    // The second argument is the new start, not a distance. The length of 960 ticks is kept, so
    // 960 to 1920 becomes 480 to 1440.
    const cmn::ZarnEvent& moved = editor.MoveEvent(StoredVamp(), 480);
    EXPECT_EQ(moved.start(), 480u);
    EXPECT_EQ(moved.end(), 1440u);
    EXPECT_EQ(StoredVamps(), (Spans{{480, 1440}}));

    const CL::HistoryAction items = editor.Undo();
    EXPECT_EQ(StoredVamps(), (Spans{{960, 1920}}));
    ASSERT_EQ(items.size(), 1u);
    // Both sides are set, which marks a modification. The item keeps the direction in which it was
    // recorded: edited is still the moved vamp, although the log now holds the original again.
    ASSERT_TRUE(items[0].original && items[0].edited);
    EXPECT_EQ(items[0].original->start(), 960u);
    EXPECT_EQ(items[0].edited->start(), 480u);
    EXPECT_EQ(items[0].edited->end(), 1440u);
}

TEST(EditorHistoryTest, UndoInOneSongLeavesTheOtherSongsLogAndHistory) {
    EditorScope scope(TwoSongLog());
    CL::Editor& editor = scope.editor();
    editor.SelectSongLogForEditing("1");
    editor.AddEvent(CL::Vamp(480, 960, "", 0));
    editor.SelectSongLogForEditing("12");
    editor.AddEvent(CL::Vamp(1920, 2880, "", 0));

    editor.Undo();
    EXPECT_TRUE(StoredVamps("12").empty());
    EXPECT_EQ(StoredVamps("1"), (Spans{{480, 960}}));
    // CanUndo looks only at the selected song, whose stack is now empty, while CanUndoAnySong
    // still finds the vamp added in song 1.
    EXPECT_FALSE(editor.CanUndo());
    EXPECT_TRUE(editor.CanUndoAnySong());

    editor.SelectSongLogForEditing("1");
    EXPECT_TRUE(editor.CanUndo());
    editor.Undo();
    EXPECT_TRUE(StoredVamps("1").empty());
    EXPECT_FALSE(editor.CanUndoAnySong());
}

// The two getters read the newest undo action, so they refuse an empty stack just as Undo does.
TEST(EditorHistoryTest, EmptyStacksRefuseWithTheirTexts) {
    EditorScope scope(TwoSongLog());
    CL::Editor& editor = scope.editor();
    const struct {
        const char* name;
        std::function<void()> call;
        std::string text;
    } cases[] = {
        {"GetEditedCodes", [&] { editor.GetEditedCodes(); }, "There are no actions to undo."},
        {"GetEditedEvents", [&] { editor.GetEditedEvents(); }, "There are no actions to undo."},
        {"Undo", [&] { editor.Undo(); }, "There are no actions to undo."},
        {"Redo", [&] { editor.Redo(); }, "There are no actions to redo."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.call();
            ADD_FAILURE() << "no exception";
        } catch (const CL::EditorHistoryNoActionError& e) {
            EXPECT_EQ(std::string(e.what()), c.text);
        }
        // A refused call must not leave the writer lock held.
        EXPECT_TRUE(WriterLockIsFree());
    }
}

TEST(EditorHistoryTest, EditedCodesNameTheKindsOfTheNewestAction) {
    EditorScope scope(TwoSongLog().Marker(960, "Top"));
    CL::Editor& editor = scope.editor();
    editor.AddEvent(CL::Vamp(1920, 2880, "", 0));
    // The character is the event code: '@' is 64, or 0x40, the code the written history shows for
    // a vamp. After the marker edit only 'E', 69, remains, since older actions are not included.
    EXPECT_EQ(editor.GetEditedCodes(), std::vector<int>{'@'});
    editor.EditEventStringValue(StoredEvent<CL::Marker>([](const CL::SongLog& s) { return s.GetMarkers(); }), "Go");
    EXPECT_EQ(editor.GetEditedCodes(), std::vector<int>{'E'});
}

std::shared_ptr<cmn::ZarnEvent> Vamp() { return std::make_shared<CL::Vamp>(480, 960, "", 0); }
std::shared_ptr<cmn::ZarnEvent> Cut() { return std::make_shared<CL::Cut>(960, 1920, "", 0); }
std::shared_ptr<cmn::ZarnEvent> Marker() { return std::make_shared<CL::Marker>(1200, "M", ""); }
// Pass nullptr as the original for a creation or as the edited event for a deletion.
CL::HistoryItem Item(std::shared_ptr<cmn::ZarnEvent> original, std::shared_ptr<cmn::ZarnEvent> edited) {
    CL::HistoryItem item;
    item.original = std::move(original);
    item.edited = std::move(edited);
    return item;
}

// Neighbouring repeats are dropped before sorting, so the result can still hold duplicates. Vamp,
// cut, vamp gives 64, 66, 64 with no equal neighbours and sorts to 64, 64, 66. In the third case
// 64, 64, 69, 66 first shrinks to 64, 69, 66 and then sorts to 64, 66, 69.
TEST(GetAffectedCodesTest, CollectsDropsRepeatsInARowAndSorts) {
    const struct {
        const char* name;
        CL::HistoryAction items;
        std::vector<int> codes;
    } cases[] = {
        {"vamp, cut, vamp", {Item(nullptr, Vamp()), Item(nullptr, Cut()), Item(nullptr, Vamp())}, {64, 64, 66}},
        {"modified vamp counts once", {Item(Vamp(), Vamp())}, {64}},
        {"shortened vamp, deleted marker, created cut",
         {Item(Vamp(), Vamp()), Item(Marker(), nullptr), Item(nullptr, Cut())},
         {64, 66, 69}},
        {"no items", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CL::GetAffectedCodes(c.items), c.codes);
    }
}

std::string HistoryText(const CL::Editor& editor) {
    std::ostringstream text;
    editor.WriteHistory(text);
    return text.str();
}

TEST(EditorHistoryTest, WriteHistoryOfOneDeletion) {
    EditorScope scope(TwoSongLog().Vamp(960, 1920, 0));
    CL::Editor& editor = scope.editor();
    // Without any history not even a song heading is written.
    EXPECT_EQ(HistoryText(editor), "");

    editor.DeleteEvent(StoredVamp());
    // Bars count from 0 and beats from 1: tick 960 is two beats into bar 0, hence 0000|03, and
    // 1920 opens bar 1, hence 0001|01. No asterisk follows, as both lie on a beat.
    EXPECT_EQ(HistoryText(editor),
              "Edits to song 12\n"
              "  HistoryAction:\n"
              "  {\n"
              "    HistoryItem deleted:\n"
              "      Vamp:  code=0x40, start=0000|03 (960), end=0001|01 (1920), value=0\n"
              "  }\n"
              "\n");
}

TEST(EditorHistoryTest, WriteHistoryOfCreatedAndModifiedItemsAndOfAnEmptyHistory) {
    EditorScope scope(TwoSongLog());
    CL::Editor& editor = scope.editor();
    editor.SelectSongLogForEditing("1");
    EXPECT_FALSE(editor.CanUndo());  // makes song 1's empty history
    editor.SelectSongLogForEditing("12");
    // The returned reference is passed straight to the next edit, which makes a second action
    // instead of joining the first.
    const cmn::ZarnEvent& added = editor.AddEvent(CL::Vamp(960, 1920, "", 2));
    editor.EditEventIntValue(added, 3);

    // Song 1 comes first with just its heading and a blank line, because its history exists but is
    // empty. Within song 12 the older action is written first.
    EXPECT_EQ(HistoryText(editor),
              "Edits to song 1\n"
              "\n"
              "Edits to song 12\n"
              "  HistoryAction:\n"
              "  {\n"
              "    HistoryItem created:\n"
              "      Vamp:  code=0x40, start=0000|03 (960), end=0001|01 (1920), value=2\n"
              "  }\n"
              "  HistoryAction:\n"
              "  {\n"
              "    HistoryItem modified:\n"
              "      Original:\n"
              "        Vamp:  code=0x40, start=0000|03 (960), end=0001|01 (1920), value=2\n"
              "      Edited:\n"
              "        Vamp:  code=0x40, start=0000|03 (960), end=0001|01 (1920), value=3\n"
              "  }\n"
              "\n");
}

TEST(EditorHistoryTest, UndoOfAClickEditRebuildsTheBeatGrid) {
    EditorScope scope(TwoSongLog());
    ProbeEditor& editor = scope.editor();
    // Taken by value, so that rebuilding the grid later cannot change what it is compared with.
    const CL::Editor::TickList plain = editor.beatTicks();

    editor.AddEvent(CL::Click(1920, 3840, "", 4));  // eighths: a tick every 240
    // With eighths the grid has 2160, ten ticks away. The plain grid has only 1920 and 2400 around
    // this tick, so 2160 can come only from the click's finer grid.
    EXPECT_EQ(editor.GetBeatAlignedTickIndex_(2150), 2160u);

    editor.Undo();
    EXPECT_EQ(editor.beatTicks(), plain);
    // Redo has to rebuild the grid as well, not just store the click again.
    editor.Redo();
    EXPECT_EQ(editor.GetBeatAlignedTickIndex_(2150), 2160u);
}

// An action whose second item names an event that is not stored: the first
// item's change is taken back and the action stays where it was.
TEST(EditorHistoryTest, AReplayThatMissesAnEventChangesNothing) {
    EditorScope scope(TwoSongLog().Vamp(960, 1920).Marker(2400, "Stored"));
    ProbeEditor& editor = scope.editor();
    const CL::ChangeLog before = ActiveLogCopy();
    {
        // The action is recorded by hand without making any edit, which is how it can name an
        // event the log lacks.
        CL::EditorHistory& history = editor.GetActiveHistory();
        history.BeginAction();
        history.RecordCreated(StoredVamp());
        // It shares tick 2400 with the stored marker and differs in its text, so a lookup by tick
        // alone would wrongly find a match.
        history.RecordCreated(CL::Marker(2400, "Not stored", ""));
        history.CommitAction();
    }
    EXPECT_THROW(editor.Undo(), CL::EditorEventNotFound);
    EXPECT_TRUE(ActiveLogCopy() == before);
    EXPECT_TRUE(editor.CanUndo());
    EXPECT_FALSE(editor.CanRedo());
    EXPECT_TRUE(WriterLockIsFree());
}

TEST(EditorHistoryTest, ARedoWhoseEventHasGoneChangesNothing) {
    EditorScope scope(TwoSongLog().Vamp(960, 1920).Vamp(2880, 3840));
    CL::Editor& editor = scope.editor();
    editor.DeleteEvent(StoredVamp(0));
    // Puts the vamp back and leaves its deletion on the redo stack.
    editor.Undo();
    {
        // Someone else removed the vamp the redo would delete.
        ActiveChangeLogExclusive writer;
        // Erases the first vamp, 960 to 1920, behind the editor's back, so neither stack knows of
        // it. The enclosing block releases the writer lock before the editor is called again.
        CL::SongLog::VampSequence& vamps = writer.Get().GetSongLog("12")->GetVamps();
        vamps.erase(vamps.begin());
    }
    // Copied after the outside removal, so the comparison below measures the failed redo alone.
    const CL::ChangeLog before = ActiveLogCopy();
    EXPECT_THROW(editor.Redo(), CL::EditorEventNotFound);
    EXPECT_TRUE(ActiveLogCopy() == before);
    // The action stays on the redo stack and is not moved to the undo stack, as nothing was
    // replayed.
    EXPECT_TRUE(editor.CanRedo());
    EXPECT_FALSE(editor.CanUndo());
    EXPECT_TRUE(WriterLockIsFree());
}

}  // namespace
