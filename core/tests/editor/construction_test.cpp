// Building an editor: the selected song, refused shows and logs, and the
// counter of show-wide sound-effect ids.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/Sources/changelog/vamp.h"
#include "core/tests/editor/editor_test_support.h"

namespace {

using namespace editor_test;

// Builds editors on prepared shows and change logs and checks what construction settles: the
// selected song, the inputs it refuses and where show-wide effect numbering resumes. EditorScope
// installs the log before it builds the editor, an order the editor relies on; the refusal test
// does both steps by hand so that it can catch the constructor's exception. The numbering tests
// then read and advance the counter, and the last test copies a finished editor to see which state
// is shared.
TEST(EditorConstructionTest, TheShowsLastSongInNumericOrderEndsUpSelected) {
    zarn::test::ChangeLogBuilder builder("Show");
    builder.Song("1", "One").Song("2", "Two").Song("10", "Ten");
    EditorScope scope({SongDef("1"), SongDef("2"), SongDef("10")}, builder.Build());
    // Ordered as text, "2" would come after "10" and be selected instead.
    EXPECT_EQ(scope.editor().GetSelectedSongNumber(), "10");
    EXPECT_EQ(scope.editor().GetTicksPerQuarterNote(), 480u);
    EXPECT_FALSE(scope.editor().ChangelogIsReadOnly());
    EXPECT_TRUE(scope.editor().GetModifiedClickEdits().empty());
    EXPECT_TRUE(WriterLockIsFree());
}

TEST(EditorConstructionTest, RefusesShowsAndLogsWithoutMatchingSongs) {
    zarn::test::ChangeLogBuilder oneSong("Show");
    oneSong.Song("1", "One");
    const struct {
        const char* name;
        std::vector<zarn::test::SongDef> songs;
        CL::ChangeLog log;
        // Set for the two empty inputs, whose message is compared too; the first case is held only
        // to the exception type.
        bool invalidKeyText;
    } cases[] = {
        {"a show song without a song log", {SongDef("1"), SongDef("2")}, oneSong.Build(), false},
        {"a show without songs", {}, oneSong.Build(), true},
        {"a log without song logs", {SongDef("1")}, zarn::test::ChangeLogBuilder("Show").Build(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const zarn_midi::ShowData show = zarn::test::BuildShow("Show", c.songs);
        zarn::test::ActiveChangeLogScope active(c.log);
        try {
            CL::Editor editor(show);
            ADD_FAILURE() << "no exception";
        } catch (const std::out_of_range& e) {
            if (c.invalidKeyText) {
                EXPECT_STREQ(e.what(), "invalid map<K, T> key");
            }
        }
        // A constructor that leaves by an exception must not keep the writer lock, or later users
        // of the log would be blocked.
        EXPECT_TRUE(WriterLockIsFree());
    }
}

TEST(EditorSfxIdTest, PreviewDoesNotConsumeTheNextNumber) {
    EditorScope scope(TwoSongLog());
    CL::Editor& editor = scope.editor();
    EXPECT_EQ(editor.PreviewNextSfxEventId(), "sfx.001");
    EXPECT_EQ(editor.PreviewNextSfxEventId(), "sfx.001");
    // Taking a suffix advances the counter, unlike the preview. After 001 and 002 are taken, the
    // preview shows 003.
    EXPECT_EQ(editor.GetNextSfxEventIdSuffix(), "001");
    EXPECT_EQ(editor.GetNextSfxEventIdSuffix(), "002");
    EXPECT_EQ(editor.PreviewNextSfxEventId(), "sfx.003");
}

// Ids that do not end in a plain non-negative number neither stop the show
// from opening nor move the counter.
TEST(EditorSfxIdTest, TheCounterGoesOnFromTheHighestReadableId) {
    // The highest number counts, not the last one: 41 followed by 5 gives 042. An id is read whole
    // or not at all, so sfx.12abc does not count as 12, which would have made the next suffix 013
    // instead of 004.
    const struct {
        const char* name;
        std::vector<std::string> ids;
        const char* next;
    } cases[] = {
        {"none", {}, "001"},
        {"padded", {"sfx.007", "sfx.012"}, "013"},
        {"out of order", {"sfx.41", "sfx.5"}, "042"},
        {"more than three digits", {"sfx.1234"}, "1235"},
        {"unreadable ones skipped", {"sfx", "sfx.abc", "sfx.-5", "sfx.12abc", "sfx.", "sfx.99999999999", "sfx.003"},
         "004"},
        {"only unreadable ones", {"thunder", "sfx.-1"}, "001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zarn::test::ChangeLogBuilder builder = TwoSongLog();
        // The ids have to be in the builder before the scope is made, because the editor works on
        // the log installed at that point.
        for (const std::string& id : c.ids) builder.ShowSfx(id, zarn::test::SfxProps("bell"));
        EditorScope scope(builder);
        EXPECT_EQ(scope.editor().GetNextSfxEventIdSuffix(), c.next);
    }
}

TEST(EditorConstructionTest, ACopyCarriesTheHistoriesAndEditsTheSameLog) {
    EditorScope scope(TwoSongLog());
    scope.editor().AddEvent(CL::Vamp(960, 1920, "", 0));
    CL::Editor copy(scope.editor());
    EXPECT_EQ(copy.GetSelectedSongNumber(), "12");
    EXPECT_TRUE(copy.CanUndo());
    // Undoing through the copy empties the one active log, but only the copy's own stack changes.
    copy.Undo();
    EXPECT_TRUE(StoredVamps().empty());
    EXPECT_TRUE(scope.editor().CanUndo());  // the original keeps its own stacks
}

}  // namespace
