// File kinds and change-log names of the second web API, and the clean-up
// of a show folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "network_api/Sources/download_exception.h"
#include "network_api/Sources/show_download_helpers.h"
#include "tests/support/output_capture.h"
#include "tests/support/temp_dir.h"

namespace zarn_download {
namespace {

namespace fs = std::filesystem;

// Blanks and tabs around the kind are dropped and case does not matter. "logdata" and "scoredata"
// shorten to LOG and SCORE, an unlisted kind such as "misc" is just upper-cased, and empty stays
// empty.
TEST(ShowDownloadNames, FileKinds) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {" logdata ", "LOG"}, {"LOG", "LOG"},       {"scoredata", "SCORE"}, {"Score", "SCORE"},
        {"showdata", "SHOWDATA"}, {"song\t", "SONG"}, {"artwork", "ARTWORK"}, {"misc", "MISC"},
        {"", ""},
    };
    for (const auto& [input, kind] : cases) EXPECT_EQ(NormaliseFileKind(input), kind) << input;
}

// Customer and show are lower-cased, blanks become underscores and "#" is dropped, so "Big Show
// #2" gives "big_show_2". The id keeps its case, and dots and parentheses stay.
TEST(ShowDownloadNames, ChangeLogNames) {
    EXPECT_EQ(ChangelogFileName("Acme Theatre", "Big Show #2", "0A1b", 0, 0), "acme_theatre-big_show_2-0A1b-0.0.logdata");
    EXPECT_EQ(ChangelogFileName("A.B", "x(y)", "Id", 12, 3), "a.b-x(y)-Id-12.3.logdata");
}

TEST(RemoveExtraFiles, InfoFilesAndLeftoversGoTheRestStays) {
    zarn::test::TempDir temp;
    zarn::test::TempDir outside;
    const fs::path show = temp.path();
    // Directories that bear the names of removable files; the clean-up must take regular files
    // only.
    fs::create_directories(show / "data" / "keep.tmp");
    fs::create_directories(show / "sd_local_info");
    temp.write("kt_server_info", "{}");
    temp.write("sd_server_info", "{}");
    temp.write("a.tmp", "x");
    temp.write("data/b.std.tmp", "x");
    temp.write("data/Song.std", "song");
    outside.write("victim.tmp", "x");
    // Following this link would delete "victim.tmp" outside the show folder, so the walk must not
    // enter linked directories.
    fs::create_directory_symlink(outside.path(), show / "link");

    zarn::test::OutputCapture output;
    RemoveExtraFiles(show.string());
    output.Stop();

    EXPECT_FALSE(fs::exists(show / "kt_server_info"));
    EXPECT_FALSE(fs::exists(show / "sd_server_info"));
    EXPECT_FALSE(fs::exists(show / "a.tmp"));
    EXPECT_FALSE(fs::exists(show / "data" / "b.std.tmp"));
    EXPECT_TRUE(fs::is_directory(show / "sd_local_info"));
    EXPECT_TRUE(fs::is_directory(show / "data" / "keep.tmp"));
    EXPECT_TRUE(fs::exists(show / "data" / "Song.std"));
    EXPECT_TRUE(fs::exists(outside.path() / "victim.tmp"));
    EXPECT_NE(output.Out().find("Removing kt_server_info ...  done."), std::string::npos) << output.Out();
}

TEST(RemoveExtraFiles, RefusesNoPathAndTheRoot) {
    zarn::test::TempDir temp;
    fs::create_directory_symlink("/", temp.path() / "root");
    // Comparing the text with "/" is not enough: "/tmp/.." and the symbolic link reach the root
    // only once the path is resolved.
    for (const std::string& folder : {std::string(), std::string("/"), std::string("//"), std::string("/tmp/.."),
                                     (temp.path() / "root").string()}) {
        EXPECT_THROW(RemoveExtraFiles(folder), DownloadException) << folder;
    }
}

}  // namespace
}  // namespace zarn_download
