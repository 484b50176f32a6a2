// The download plan: where each listed file goes, which names from the
// service are refused, and which entries a show folder still needs.
#include "network_api/Sources/download_plan.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "core/Sources/common/force_allowed.h"
#include "kit/exceptions.h"
#include "tests/support/output_capture.h"
#include "tests/support/temp_dir.h"

namespace zarn::networking::test {
namespace {

namespace fs = std::filesystem;

// Fills every field a test later reads, so a row only has to choose the type and the recommended
// name. The cloud id and the link are built from the type alone, so two files of one type share
// both and must be told apart by name, size or checksum.
FileInfo File(const std::string& type, const std::string& recommended) {
    FileInfo file;
    file.file_type = type;
    file.recommended_filename = recommended;
    file.cloud_id = "id-" + type;
    file.link = "https://files.invalid/" + type;
    file.size = 100;
    file.original_file_created = 1700000000;
    file.file_uploaded = 1700000100;
    file.major_version = 3;
    file.minor_version = 4;
    file.checksum = "c0ffee";
    file.checksum_type = "sha256";
    return file;
}

// Wraps the files in a list whose three names need cleaning: spaces, capitals and a '#'. "Big Show
// #2" has to turn up as big_show_2 and "0A1b" as 0a1b in the destinations built from them.
FileInfoList Show(std::vector<FileInfo> files) {
    FileInfoList list;
    list.customer_name = "Acme Theatre";
    list.show_name = "Big Show #2";
    list.license_id = "0A1b";
    list.files = std::move(files);
    return list;
}

TEST(DownloadPlan, DestinationsByFileType) {
    struct Case {
        std::string type;
        std::string recommended;
        std::string destination;
    };
    // SHOWDATA and SCORE join the three cleaned list names with '-' and take the type as
    // extension, ARTWORK has one fixed name, and SONG puts the recommended name under data/. The
    // other types here keep the recommended name at the top level. "x..y" passes because dots
    // inside a name are not a step to the parent folder.
    const Case cases[] = {
        {"SHOWDATA", "ignored.bin", "acme_theatre-big_show_2-0a1b.showdata"},
        {"SCORE", "", "acme_theatre-big_show_2-0a1b.score"},
        {"ARTWORK", "cover.png", "AlbumArtwork.jpg"},
        {"SONG", "Overture.std", "data/Overture.std"},
        {"song", "Overture.std", "Overture.std"},  // types are matched exactly
        {"LOG", "big_show-0a1b-6.0.logdata", "big_show-0a1b-6.0.logdata"},
        {"SONG", "Song 1 - Act I (reprise).std", "data/Song 1 - Act I (reprise).std"},
        {"EXTRA", "x..y", "x..y"},
    };
    for (const auto& row : cases) {
        // Each row is planned as a list of one file, so entry 0 belongs to that row. The assertion
        // on the count comes first because indexing an empty vector would be undefined.
        const DownloadPlan plan = GetDownloadPlan(Show({File(row.type, row.recommended)}));
        ASSERT_EQ(plan.entries.size(), 1u);
        EXPECT_EQ(plan.entries[0].destination, row.destination) << row.type << " " << row.recommended;
    }
}

TEST(DownloadPlan, EntriesCarryTheListedFieldsInOrder) {
    // The second file differs in name, size and checksum, which shows that each entry takes its
    // values from its own file. The third repeats the first, so a plan that merged equal
    // destinations would have 2 entries instead of 3.
    FileInfo second = File("SONG", "B.std");
    second.size = 7;
    second.checksum = "beef";
    const DownloadPlan plan = GetDownloadPlan(Show({File("SONG", "A.std"), second, File("SONG", "A.std")}));
    ASSERT_EQ(plan.entries.size(), 3u);
    const DownloadPlanEntry& first = plan.entries[0];
    EXPECT_EQ(first.file_type, "SONG");
    EXPECT_EQ(first.cloud_id, "id-SONG");
    EXPECT_EQ(first.link, "https://files.invalid/SONG");
    EXPECT_EQ(first.size, 100);
    EXPECT_EQ(first.original_file_created, 1700000000);
    EXPECT_EQ(first.major_version, 3);
    EXPECT_EQ(first.minor_version, 4);
    EXPECT_EQ(first.checksum, "c0ffee");
    EXPECT_EQ(first.checksum_type, "sha256");
    EXPECT_EQ(plan.entries[1].destination, "data/B.std");
    EXPECT_EQ(plan.entries[1].size, 7);
    EXPECT_EQ(plan.entries[1].checksum, "beef");
    // The same destination twice stays twice.
    EXPECT_EQ(plan.entries[2].destination, "data/A.std");
    // A show that lists no files gives an empty plan and does not throw.
    EXPECT_TRUE(GetDownloadPlan(Show({})).entries.empty());
}

TEST(DownloadPlan, RefusesNamesThatAreNotOneFileName) {
    struct Case {
        std::string type;
        std::string name;
        std::string shown;
    };
    // The third column is the name as the message prints it: a NUL byte appears as \x00, while a
    // backslash is printed unchanged. The name with the NUL needs its explicit length of 3, since
    // a plain literal would end after "a".
    const Case cases[] = {
        {"SONG", "", ""},
        {"LOG", ".", "."},
        {"SONG", "..", ".."},
        {"SONG", "../escape.std", "../escape.std"},
        {"OTHER", "sub/file", "sub/file"},
        {"SONG", "/etc/passwd", "/etc/passwd"},
        {"SONG", "a\\b", "a\\b"},
        {"SONG", std::string("a\0b", 3), "a\\x00b"},
    };
    for (const auto& row : cases) {
        // The refusal is both thrown and written to standard error, so the capture has to be
        // running before the plan is made.
        zarn::test::OutputCapture capture;
        try {
            // The artwork entry comes first and is acceptable even with an empty name, so the
            // exception must come from the second file. One refused name gives up the whole plan,
            // not just its own entry.
            GetDownloadPlan(Show({File("ARTWORK", ""), File(row.type, row.name)}));
            // Reached only when nothing was thrown. It records the failure without leaving the
            // loop, so the remaining rows still run.
            ADD_FAILURE() << "accepted " << row.shown;
        } catch (const std::runtime_error& e) {
            const std::string expected = "Unsafe file name from the service: \"" + row.shown + "\"";
            EXPECT_EQ(e.what(), expected);
            capture.Stop();
            // Comparing the whole captured text means that a second line, or the same line printed
            // twice, would fail as well.
            EXPECT_EQ(capture.Err(), expected + "\n");
        }
    }
}

TEST(DownloadPlan, NamesBuiltHereIgnoreTheServiceName) {
    // "../x", "" and "/etc/passwd" are the kind of names refused for a SONG. They pass here
    // because the destinations of these three types never use the recommended name.
    const DownloadPlan plan =
        GetDownloadPlan(Show({File("SHOWDATA", "../x"), File("SCORE", ""), File("ARTWORK", "/etc/passwd")}));
    EXPECT_EQ(plan.entries.size(), 3u);
}

TEST(ForceAllowed, KeepsOnlySafeLowerCaseCharacters) {
    // Capitals become small letters and spaces become underscores, while '-', '.', '_' and
    // parentheses stay. Everything else in these rows is dropped: in the fifth row both bytes of
    // the accented letter, the slash, the backslash and the tab disappear, which leaves "caf..x".
    // A tab is not treated like a space.
    const std::pair<std::string, std::string> cases[] = {
        {"Acme Theatre", "acme_theatre"}, {"Big Show #2", "big_show_2"},     {"0A1b", "0a1b"},
        {"a-b (c).d_e", "a-b_(c).d_e"},   {"Caf\xC3\xA9/..\\x\t", "caf..x"}, {"", ""},
    };
    for (const auto& [text, allowed] : cases) EXPECT_EQ(zarn::ForceAllowed(text), allowed) << text;
}

// Gives each test an empty show folder on disk, a way to put files of a known size and age into
// it, and plans to validate against it.
class ValidatePlan : public ::testing::Test {
protected:
    static constexpr int64_t kCreated = 1700000000;

    // Makes a plan of one entry with only the fields these tests depend on. The link is built from
    // the destination, so an entry that remains can be traced back to the file it stood for.
    DownloadPlan Plan(const std::string& destination, int64_t size = 100, int64_t created = kCreated) const {
        DownloadPlanEntry entry;
        entry.destination = destination;
        entry.size = size;
        entry.original_file_created = created;
        entry.link = "https://files.invalid/" + destination;
        return DownloadPlan{{entry}};
    }

    // The members are initialised before this body runs, so the path is already set when the
    // folder is created.
    ValidatePlan() { fs::create_directories(show); }

    // A file under the show folder, of that size, last written at that time.
    void Put(const std::string& relative, size_t size, int64_t modified) const {
        const fs::path path = show / relative;
        fs::create_directories(path.parent_path());
        // The stream is a temporary that is closed at the end of this statement. The bytes are
        // therefore on file before the times are set below; a later write would move the
        // modification time to the present.
        std::ofstream(path, std::ios::binary) << std::string(size, 'x');
        // The first element is the access time and the second the modification time, both in whole
        // seconds.
        const timespec times[2] = {{modified, 0}, {modified, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }

    // True when the entry still has to be fetched, false when validation dropped it. This only
    // makes sense for a plan of one entry, as built by Plan.
    bool Kept(const DownloadPlan& plan) const { return ValidateDownloadPlan(plan, show.string()).entries.size() == 1; }

    // Must be declared before the path below, which is computed from it; members are initialised
    // in the order of declaration.
    zarn::test::TempDir folder;
    const fs::path show = folder.path() / "show";
};

TEST_F(ValidatePlan, KeepsWhatIsMissingOrOutOfDate) {
    struct Case {
        const char* what;
        std::optional<size_t> localSize;  // none: no local file
        int64_t modified;
        bool kept;
    };
    // The plan lists 100 bytes created at kCreated. The rows with a wrong size carry a later time,
    // so only the size can keep them, and the last three have the right size, so only the age
    // decides. A file written in the very second of creation counts as up to date.
    const Case cases[] = {
        {"no local file", std::nullopt, 0, true},
        {"empty local file", 0, kCreated + 10, true},
        {"one byte longer", 101, kCreated + 10, true},
        {"one byte shorter", 99, kCreated + 10, true},
        {"written a second before creation", 100, kCreated - 1, true},
        {"written in the creation second", 100, kCreated, false},
        {"written after creation", 100, kCreated + 1, false},
    };
    for (const auto& row : cases) {
        // Removes what the previous row wrote, so each row starts without a local file.
        fs::remove_all(show / "data");
        if (row.localSize) Put("data/Overture.std", *row.localSize, row.modified);
        EXPECT_EQ(Kept(Plan("data/Overture.std")), row.kept) << row.what;
    }
}

TEST_F(ValidatePlan, EdgeEntries) {
    Put("empty.bin", 0, kCreated + 10);
    EXPECT_TRUE(Kept(Plan("empty.bin", 0))) << "an empty local file is fetched even when the service lists 0 bytes";
    // The size matches and the file dates from 10 seconds after the epoch, far older than
    // kCreated. With the default creation time it would be fetched again; with 0 it is left alone.
    Put("old.bin", 100, 10);
    EXPECT_FALSE(Kept(Plan("old.bin", 100, 0))) << "no creation time: never fetched for its age";
    EXPECT_TRUE(ValidateDownloadPlan(DownloadPlan{}, show.string()).entries.empty());
}

TEST_F(ValidatePlan, KeepsOrderAndLeavesTheGivenPlanAlone) {
    // Only a.bin is present and up to date. The plan b, a, c, b must therefore shrink to b, c, b,
    // with the repeated entry kept at its place.
    Put("a.bin", 100, kCreated + 5);
    DownloadPlan plan = Plan("b.bin");
    plan.entries.push_back(Plan("a.bin").entries[0]);
    plan.entries.push_back(Plan("c.bin").entries[0]);
    plan.entries.push_back(Plan("b.bin").entries[0]);
    // The folder is given with a trailing slash here and without one elsewhere; both forms have to
    // work.
    const DownloadPlan remaining = ValidateDownloadPlan(plan, show.string() + "/");
    ASSERT_EQ(remaining.entries.size(), 3u);
    EXPECT_EQ(remaining.entries[0].destination, "b.bin");
    EXPECT_EQ(remaining.entries[1].destination, "c.bin");
    EXPECT_EQ(remaining.entries[2].destination, "b.bin");
    EXPECT_EQ(remaining.entries[1].link, "https://files.invalid/c.bin");
    EXPECT_EQ(plan.entries.size(), 4u);
}

TEST_F(ValidatePlan, RefusesDestinationsOutsideTheShowFolder) {
    // A file beside the show folder, of the listed size and up to date.
    Put("../outside.bin", 100, kCreated + 5);
    // The first two destinations lead to the file just written, which would count as up to date,
    // so a check that only looked at the file would drop the entry quietly instead of throwing.
    // "." and "data/.." name the show folder itself.
    const std::string refused[] = {
        "../outside.bin", "data/../../outside.bin", "/etc/passwd", ".", "data/..", "", std::string("a\0b", 3), "a\\b"};
    for (const auto& destination : refused) {
        // Kept is called only for its exception; its result does not matter here.
        EXPECT_THROW(Kept(Plan(destination)), kit::RuntimeError) << destination;
    }
}

TEST_F(ValidatePlan, UnreadableSizeThrowsFilesystemError) {
    // A folder stands where the file should be, so the path exists but has no file size to read.
    // The error must reach the caller and not be taken for a missing file.
    fs::create_directories(show / "data" / "Overture.std");
    try {
        Kept(Plan("data/Overture.std"));
        FAIL() << "expected a filesystem_error";
    } catch (const fs::filesystem_error& e) {
        EXPECT_THAT(e.what(), ::testing::HasSubstr("file_size"));
    }
}

}  // namespace
}  // namespace zarn::networking::test
