// Real files from notation programs and sequencers, as Debian ships them:
// every one must normalise into a file the strict import takes, keeping all
// of its notes.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "packaging/Sources/normalise/normalised_song.h"
#include "packaging/tests/strict_import.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using zarn::packaging::NormaliseMidiFile;

std::vector<uint8_t> ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<fs::path> FilesIn(const fs::path& folder, const std::string& extension) {
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        if (entry.path().extension() == extension) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}


// What the normaliser said of each file, for a reader of the test log.
void CheckFile(const fs::path& path) {
    SCOPED_TRACE(path.string());
    const std::vector<uint8_t> bytes = ReadAll(path);
    zarn::packaging::NormalisedSong song;
    try {
        song = NormaliseMidiFile(bytes);
    } catch (const std::exception& e) {
        ADD_FAILURE() << "refused: " << e.what();
        return;
    }
    packaging_test::ExpectImports(song.smf, path.filename().string());
    const auto tracks = packaging_test::StrictTracks(packaging_test::ReadStrictly(song.smf));
    uint32_t notes = 0;
    for (const auto& track : tracks) notes += track.notes;
    EXPECT_EQ(notes, song.noteCount);
    EXPECT_GT(song.noteCount, 0u);
    std::printf("%s: %s, %u bars, %zu voices, %u notes\n", path.filename().c_str(), song.title.c_str(), song.barCount,
                song.tracks.size(), song.noteCount);
    for (const std::string& warning : song.warnings) std::printf("    %s\n", warning.c_str());
}

TEST(RealFiles, OpenMsxSongsNormaliseAndImport) {
    const fs::path folder = "/usr/share/games/openttd/baseset/openmsx";
    const auto files = FilesIn(folder, ".mid");
    if (files.empty()) GTEST_SKIP() << "openttd-openmsx is not installed (no MIDI files in " << folder << ")";
    EXPECT_EQ(files.size(), 31u);
    for (const fs::path& file : files) CheckFile(file);
}

TEST(RealFiles, AbcExamplesConvertedByAbc2midiNormaliseAndImport) {
    const fs::path examples = "/usr/share/doc/abcmidi/examples";
    const auto tunes = FilesIn(examples, ".abc");
    if (tunes.empty() || std::system("command -v abc2midi > /dev/null 2>&1") != 0) {
        GTEST_SKIP() << "abcmidi is not installed (abc2midi and " << examples << ")";
    }
    const zarn::test::TempDir dir;
    for (const fs::path& tune : tunes) {
        // abc2midi writes beside the tune it reads: a copy, so the system's folder stays untouched.
        const fs::path copy = dir.path() / tune.filename();
        fs::copy_file(tune, copy, fs::copy_options::overwrite_existing);
        const std::string command =
            "cd '" + dir.path().string() + "' && abc2midi '" + copy.filename().string() + "' > /dev/null 2>&1";
        // abc2midi reports faults of a tune and still writes the others.
        [[maybe_unused]] const int status = std::system(command.c_str());
    }
    const auto files = FilesIn(dir.path(), ".mid");
    ASSERT_FALSE(files.empty()) << "abc2midi wrote no MIDI file";
    for (const fs::path& file : files) CheckFile(file);
}

}  // namespace
