// Undo and redo put an event back where it stood among the events on its
// tick: at one tick the order is the Event List's and the order in which cues
// go out, so an undone edit must leave it as it was.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/Sources/changelog/copy_zarn_event.h"
#include "core/Sources/changelog/cut.h"
#include "core/Sources/changelog/osc.h"
#include "core/Sources/changelog/repeat.h"
#include "core/Sources/changelog/sfx.h"
#include "core/tests/editor/editor_test_support.h"

namespace {

using namespace editor_test;

constexpr uint32_t kTick = 1920;

using Texts = std::vector<std::string>;

// The OSC cues and sound effects of song 12, in stored order, by text and
// effect.
Texts StoredCues() {
    const CL::SongLog song = StoredSong();
    Texts texts;
    for (const CL::Osc& cue : song.GetOscs()) texts.push_back(cue.osc_properties().Message());
    return texts;
}
Texts StoredEffects() {
    const CL::SongLog song = StoredSong();
    Texts names;
    for (const CL::Sfx& effect : song.GetSfxs()) names.push_back(effect.sfx_properties().effectId());
    return names;
}

CL::Osc StoredCue(const std::string& text) {
    const CL::SongLog song = StoredSong();
    for (const CL::Osc& cue : song.GetOscs()) {
        if (cue.osc_properties().Message() == text) return cue;
    }
    ADD_FAILURE() << "no cue " << text;
    return CL::Osc();
}

struct PlaceCase {
    const char* name;
    std::function<void(CL::Editor&)> edit;
    Texts afterEdit;
};

class UndoKeepsPlace : public ::testing::TestWithParam<PlaceCase> {};

// Three cues on one tick, a fourth a beat later; the edit, then Undo gives
// the order before it and Redo the order after it, twice over.
TEST_P(UndoKeepsPlace, UndoAndRedoGiveTheOrderBeforeAndAfterTheEdit) {
    const PlaceCase& c = GetParam();
    EditorScope scope(TwoSongLog()
                          .Osc(kTick, "QLAB", "/a", "12.osc.1")
                          .Osc(kTick, "QLAB", "/b", "12.osc.2")
                          .Osc(kTick, "QLAB", "/c", "12.osc.3")
                          .Osc(kTick + 480, "QLAB", "/d", "12.osc.4"));
    CL::Editor& editor = scope.editor();
    const Texts before = {"/a", "/b", "/c", "/d"};
    ASSERT_EQ(StoredCues(), before);
    c.edit(editor);
    ASSERT_EQ(StoredCues(), c.afterEdit);
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        editor.Undo();
        EXPECT_EQ(StoredCues(), before);
        editor.Redo();
        EXPECT_EQ(StoredCues(), c.afterEdit);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cues, UndoKeepsPlace,
    ::testing::Values(
        PlaceCase{"DeleteTheMiddleOne", [](CL::Editor& e) { e.DeleteEvent(StoredCue("/b")); }, {"/a", "/c", "/d"}},
        PlaceCase{"DeleteTheLastOnTheTick", [](CL::Editor& e) { e.DeleteEvent(StoredCue("/c")); }, {"/a", "/b", "/d"}},
        PlaceCase{"NewTextForTheMiddleOne",
                  [](CL::Editor& e) { e.EditEventOscPropertyValues(StoredCue("/b"), CL::OscProperties("/b2", "QLAB")); },
                  {"/a", "/b2", "/c", "/d"}},
        PlaceCase{"NewTextAndPlaceAtOnce",
                  [](CL::Editor& e) {
                      CL::Osc changed = StoredCue("/c");
                      changed.osc_properties(CL::OscProperties("/c2", "QLAB"));
                      e.ChangeEvent(StoredCue("/c"), changed);
                  },
                  {"/a", "/b", "/c2", "/d"}},
        // Moved onto the later tick it goes first there, as a new cue does;
        // undone, it is back in the middle.
        PlaceCase{"MoveTheMiddleOneABeatOn", [](CL::Editor& e) { e.MoveEvent(StoredCue("/b"), kTick + 480); },
                  {"/a", "/c", "/b", "/d"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UndoKeepsPlaceOfEffects, ADeletedSoundEffectComesBackInItsPlace) {
    EditorScope scope(TwoSongLog()
                          .Sfx(kTick, zarn::test::SfxProps("thunder"), "12.sfx.1")
                          .Sfx(kTick, zarn::test::SfxProps("rain"), "12.sfx.2"));
    CL::Editor& editor = scope.editor();
    ASSERT_EQ(StoredEffects(), (Texts{"thunder", "rain"}));
    editor.DeleteEvent(StoredEvent<CL::Sfx>([](const CL::SongLog& song) { return song.GetSfxs(); }, 1));
    editor.Undo();
    EXPECT_EQ(StoredEffects(), (Texts{"thunder", "rain"}));
    editor.Redo();
    EXPECT_EQ(StoredEffects(), (Texts{"thunder"}));
}

// Nested repeats may start on one tick; a cut over both takes them, and its
// undo brings them back in their order.
TEST(UndoKeepsPlaceOfRegions, RepeatsACutTookComeBackInTheirOrder) {
    EditorScope scope(TwoSongLog().Repeat(960, 1920, 2, "12.repeat.1").Repeat(960, 2880, 2, "12.repeat.2"));
    CL::Editor& editor = scope.editor();
    const Spans before = SpansOf(StoredSong().GetRepeats());
    ASSERT_EQ(before, (Spans{{960, 1920}, {960, 2880}}));
    editor.AddEvent(CL::Cut(480, 3840, "", 0));
    ASSERT_EQ(SpansOf(StoredSong().GetRepeats()), Spans{});
    editor.Undo();
    EXPECT_EQ(SpansOf(StoredSong().GetRepeats()), before);
}

// A new cue still goes above those on its tick, and Redo of its creation
// puts it there again.
TEST(UndoKeepsPlaceOfNewCues, ARedoneNewCueGoesFirstOnItsTickAgain) {
    EditorScope scope(TwoSongLog().Osc(kTick, "QLAB", "/a", "12.osc.1"));
    CL::Editor& editor = scope.editor();
    editor.AddEvent(CL::Osc(kTick, "12.osc.2", CL::OscProperties("/new", "QLAB")));
    ASSERT_EQ(StoredCues(), (Texts{"/new", "/a"}));
    editor.Undo();
    EXPECT_EQ(StoredCues(), (Texts{"/a"}));
    editor.Redo();
    EXPECT_EQ(StoredCues(), (Texts{"/new", "/a"}));
}

}  // namespace
