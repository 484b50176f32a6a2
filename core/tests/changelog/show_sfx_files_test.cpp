// A show's own effect files: the ids a change log holds come from a file,
// so only a path inside the show's sfx folder becomes a file to read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Sources/changelog/show_sfx_files.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

TEST(ShowSfxFiles, OnlyAPathInsideTheSfxFolderIsAFile) {
    zarn::test::TempDir show;
    fs::create_directories(show.path() / "sfx" / "act1");
    fs::create_directory_symlink("/etc", show.path() / "sfx" / "out");
    struct Case {
        std::string id;
        std::string file;  // empty: refused
    };
    const std::vector<Case> cases = {
        {"door.wav", "sfx/door.wav"},
        {"act1/rain.flac", "sfx/act1/rain.flac"},
        {"../door.wav", ""},
        {"act1/../../x.wav", ""},
        {"/etc/passwd", ""},
        {"act1\\rain.wav", ""},
        {"", ""},
        {"out/passwd", ""},  // a link that leads out
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        if (c.file.empty()) {
            EXPECT_THROW(CL::ShowSfxFilePath(show.path().string(), c.id), std::runtime_error);
        } else {
            EXPECT_EQ(CL::ShowSfxFilePath(show.path().string(), c.id), (show.path() / c.file).string());
        }
    }
}

TEST(ShowSfxFiles, ListsTheAudioFilesAtAnyDepthAsIds) {
    zarn::test::TempDir show;
    EXPECT_TRUE(CL::ListShowSfxFiles(show.path().string()).empty()) << "no sfx folder: none";
    fs::create_directories(show.path() / "sfx" / "act1");
    for (const char* name : {"door.WAV", "act1/rain.flac", "act1/bell.ogg", "hit.aiff", "notes.txt", "door.json"}) {
        std::ofstream(show.path() / "sfx" / name) << "x";
    }
    fs::create_directory(show.path() / "sfx" / "folder.wav");
    const std::vector<std::string> expected = {"act1/bell.ogg", "act1/rain.flac", "door.WAV", "hit.aiff"};
    EXPECT_EQ(CL::ListShowSfxFiles(show.path().string()), expected);
}

}  // namespace
