// A folder of MIDI files lists its songs in the order a director numbers
// them, whatever the letter case of their names.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "packaging/Sources/show/midi_folder.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(MidiFolder, ListsMidiFilesAndScoresInOneListByNameWithNumbersByValue) {
    zarn::test::TempDir dir;
    for (const char* name : {"10 Finale.mid", "2 Act One.MID", "1 Overture.midi", "3 Song.kar", "4 Dance.Smf",
                             "notes.txt", "cover.png", "5 Reprise.musicxml", "6 Bows.MXL", "11 Exit.xml"}) {
        dir.write(name, "x");
    }
    // The folder's own name ends in .mid and a MIDI file lies inside it; neither is expected
    // below, so the listing takes plain files and does not descend.
    std::filesystem::create_directories(dir.path() / "extras.mid");
    dir.write("extras.mid/5 Encore.mid", "x");
    std::vector<std::string> names;
    for (const std::string& file : zarn::packaging::SongFilesInFolder(dir.path().string())) {
        names.push_back(std::filesystem::path(file).filename().string());
    }
    // As text "10 Finale.mid" would come before "2 Act One.MID", since '1' sorts before '2'. The
    // names are compared unsorted, as sorting them here would hide a wrong order.
    EXPECT_EQ(names, (std::vector<std::string>{"1 Overture.midi", "2 Act One.MID", "3 Song.kar", "4 Dance.Smf",
                                               "5 Reprise.musicxml", "6 Bows.MXL", "10 Finale.mid", "11 Exit.xml"}));
    // A missing folder throws, so a caller can tell it from an empty one.
    EXPECT_THROW(zarn::packaging::SongFilesInFolder((dir.path() / "missing").string()), std::runtime_error);
}

}  // namespace
