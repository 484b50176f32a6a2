// A folder of MIDI files lists its songs in the order a director numbers
// them, whatever the letter case of their names.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "packaging/Sources/show/midi_folder.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(MidiFolder, ListsMidiFilesByNameWithNumbersByValue) {
    zarn::test::TempDir dir;
    for (const char* name : {"10 Finale.mid", "2 Act One.MID", "1 Overture.midi", "3 Song.kar", "4 Dance.Smf",
                             "notes.txt", "cover.png"}) {
        dir.write(name, "x");
    }
    std::filesystem::create_directories(dir.path() / "extras.mid");
    dir.write("extras.mid/5 Encore.mid", "x");
    std::vector<std::string> names;
    for (const std::string& file : zarn::packaging::MidiFilesInFolder(dir.path().string())) {
        names.push_back(std::filesystem::path(file).filename().string());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"1 Overture.midi", "2 Act One.MID", "3 Song.kar", "4 Dance.Smf",
                                               "10 Finale.mid"}));
    EXPECT_THROW(zarn::packaging::MidiFilesInFolder((dir.path() / "missing").string()), std::runtime_error);
}

}  // namespace
