// The stems edited through the editor: listed with the show's tracks, moved
// and made as undoable actions, refusals in words.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Sources/changelog/editor_exceptions.h"
#include "core/tests/editor/editor_test_support.h"

namespace {

using editor_test::ActiveLogCopy;
using editor_test::EditorScope;

// Builds a track that sounds: the program comes before the note at tick 0, so the note plays with
// it. The tests rely on the program to give a track its default stem, such as 40 for "Strings".
zarn::test::TrackDef Track(std::uint16_t id, const std::string& name, std::uint8_t program) {
    zarn::test::TrackDef track;
    track.id = id;
    track.name = name;
    track.events = {zarn::test::ProgramChange(0, program), zarn::test::NoteOn(0, 60), zarn::test::NoteOff(480, 60)};
    return track;
}

// Song 1 has violin (0x00), trumpet (0x01) and drums (0x09); song 12 adds a
// flute on port 1 (0x10) and plays the violin's track as a viola.
std::vector<zarn::test::SongDef> Songs() {
    auto one = editor_test::SongDef("1");
    one.tracks = {Track(0x00, "Violin", 40), Track(0x01, "Trumpet", 56), Track(0x09, "Drums", 0)};
    auto twelve = editor_test::SongDef("12");
    twelve.tracks = {Track(0x00, "Viola", 41), Track(0x10, "Flute", 73)};
    return {one, twelve};
}

// Writes each track as "name=stem", so one comparison covers the order, the names and the stems.
std::vector<std::string> StemsOfTracks(const CL::Editor& editor) {
    std::vector<std::string> stems;
    for (const CL::StemTrack& track : editor.GetStemTracks()) stems.push_back(track.name + "=" + track.stem);
    return stems;
}

// Returns the words of a refusal, or an empty string if the edit went through. Other exceptions
// pass on and fail the test.
std::string RefusalOf(const std::function<void()>& edit) {
    try {
        edit();
    } catch (const CL::EditorEditNotAllowed& refused) {
        return refused.what();
    }
    return "";
}

TEST(StemsEditTest, TracksAreListedOnceWithTheirPortChannelAndDefaultStem) {
    EditorScope scope(Songs(), editor_test::TwoSongLog().Build());
    const std::vector<CL::StemTrack> tracks = scope.editor().GetStemTracks();
    // The songs define five tracks, but both use id 0x00, which is listed once under the name from
    // the first song, "Violin".
    ASSERT_EQ(tracks.size(), 4u);
    EXPECT_EQ(tracks[0].name, "Violin");
    EXPECT_EQ(tracks[3].name, "Flute");
    // The upper hex digit of the id is the port and the lower one the channel, which is counted
    // from 1: 0x10 is on port 1, and 0x09 plays on channel 10.
    EXPECT_EQ(tracks[3].Port(), 1u);
    EXPECT_EQ(tracks[2].Channel(), 10u);
    EXPECT_EQ(StemsOfTracks(scope.editor()),
              (std::vector<std::string>{"Violin=Strings", "Trumpet=Brass", "Drums=Drum kit", "Flute=Reeds and pipes"}));
    // The stems have an order of their own, with the drum kit behind the reeds although the drums
    // are listed before the flute. "Effects" appears without any track in it.
    EXPECT_EQ(scope.editor().GetSoundingStems(),
              (std::vector<std::string>{"Strings", "Brass", "Reeds and pipes", "Drum kit", "Effects"}));
}

TEST(StemsEditTest, AMoveAndANewStemAreEachOneUndoableActionOfTheLog) {
    EditorScope scope(Songs(), editor_test::TwoSongLog().Build());
    CL::Editor& editor = scope.editor();
    editor.AddStem("Winds");
    editor.MoveTrackToStem(0x10, "Winds");
    editor.MoveTrackToStem(0x01, "Winds");
    EXPECT_EQ(StemsOfTracks(editor),
              (std::vector<std::string>{"Violin=Strings", "Trumpet=Winds", "Drums=Drum kit", "Flute=Winds"}));
    // Only the tracks that have left their default stem are stored, here two of four.
    EXPECT_EQ(ActiveLogCopy().GetStems().movedTracks.size(), 2u);

    // The last move is undone first, so the trumpet returns to "Brass". Two more undos take back
    // the flute's move and then the new stem, which leaves the log's stems empty.
    editor.Undo();
    EXPECT_EQ(StemsOfTracks(editor)[1], "Trumpet=Brass");
    editor.Undo();
    editor.Undo();
    EXPECT_TRUE(ActiveLogCopy().GetStems().Empty());
    EXPECT_FALSE(editor.CanUndo());
    editor.Redo();
    EXPECT_EQ(ActiveLogCopy().GetStems().addedStems, (std::vector<std::string>{"Winds"}));
    // The first redo brings back the stem without its tracks. An added stem is listed even while
    // it is empty, behind the built-in ones.
    EXPECT_EQ(editor.GetSoundingStems().back(), "Winds");

    // Back in its default stem, a track counts as not moved.
    editor.Redo();
    editor.MoveTrackToStem(0x10, "Reeds and pipes");
    EXPECT_TRUE(ActiveLogCopy().GetStems().movedTracks.empty());
    // A move to where the track is records nothing.
    const auto position = editor.GetHistoryPosition();
    editor.MoveTrackToStem(0x00, "Strings");
    EXPECT_EQ(editor.GetHistoryPosition(), position);
}

TEST(StemsEditTest, RefusedEditsAreSaidInWordsAndChangeNothing) {
    EditorScope scope(Songs(), editor_test::TwoSongLog().Build());
    CL::Editor& editor = scope.editor();
    // This stem is needed for two of the refusals: "winds" clashes with it because names are
    // compared without regard to case, and the move of 0x25 has to fail over the track and not
    // over the stem.
    editor.AddStem("Winds");
    struct Case {
        std::function<void()> edit;
        const char* words;
    };
    const Case cases[] = {
        {[&] { editor.AddStem(""); }, "A stem needs a name."},
        {[&] { editor.AddStem("winds"); }, "The stem name \"winds\" is already taken."},
        {[&] { editor.AddStem("Strings"); }, "The stem name \"Strings\" is already taken."},
        {[&] { editor.MoveTrackToStem(0x00, "Pads"); }, "There is no stem \"Pads\"."},
        {[&] { editor.MoveTrackToStem(0x25, "Winds"); }, "The show has no track on port 2, channel 6."},
    };
    // Taken after the setup edit, so the check below covers the refused edits alone. They share
    // one editor, which works because none of them may leave anything behind.
    const auto position = editor.GetHistoryPosition();
    for (const Case& c : cases) EXPECT_EQ(RefusalOf(c.edit), c.words);
    EXPECT_EQ(editor.GetHistoryPosition(), position);
    EXPECT_EQ(ActiveLogCopy().GetStems().addedStems, (std::vector<std::string>{"Winds"}));
}

}  // namespace
