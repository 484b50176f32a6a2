// File names: song file names with "@" tokens, change-log file names, and
// where Save writes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "core/Sources/changelog/change_log.h"
#include "core/Sources/common/file_io.h"
#include "core/Sources/common/file_names.h"
#include "core/tests/changelog_file/changelog_file_support.h"
#include "kit/exceptions.h"
#include "tests/support/small_disk.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace changelog_file_test;
using testing::HasSubstr;

// One row of input and expected results. name_ becomes the test's suffix, while name is the song
// name the parser must return.
struct ParseCase {
    const char* name_;
    const char* path;
    const char* number;
    const char* name;
    int attacca;
};

// The rows check successful parses; ParseFilenameFailureTest below covers rejected names.
class ParseFilenameTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseFilenameTest, ReadsNumberNameAndAttacca) {
    // The outputs start with values no row expects, so an output left unwritten shows up. The row
    // "@s @n Name" needs this most: the number must be cleared to "" and attacca set to 0, not
    // just skipped.
    std::string number = "old";
    std::string name = "old";
    uint8_t attacca = 9;
    cmn::parse_filename(GetParam().path, number, name, attacca);
    EXPECT_EQ(number, GetParam().number);
    EXPECT_EQ(name, GetParam().name);
    EXPECT_EQ(attacca, GetParam().attacca);
}

// Folder and extension do not count, and blanks around a part are trimmed while the one inside
// "Two Words" stays. attacca is 0 without a third token, 1 for "@a" and 2 for "@x". Text after
// that token is accepted but goes nowhere: "@s 5 @n Tonight @a reprise.mid" gives "5", "Tonight"
// and 1.
INSTANTIATE_TEST_SUITE_P(
    Forms, ParseFilenameTest,
    testing::Values(ParseCase{"PlainWithFolder", "songs/@s 12 @n Overture.mid", "12", "Overture", 0},
                    ParseCase{"SkipWithEmptyRest", "@s 3a @n Finale @x", "3a", "Finale", 2},
                    ParseCase{"AttaccaWithRest", "@s 5 @n Tonight @a reprise.mid", "5", "Tonight", 1},
                    ParseCase{"EmptyNumber", "@s @n Name", "", "Name", 0},
                    ParseCase{"BlanksAroundParts", "/show/@s  7  @n  Two Words  .mid", "7", "Two Words", 0}),
    [](const testing::TestParamInfo<ParseCase>& info) { return info.param.name_; });

// Each parameter is a base name without extension, because the expected message is built from it.
class ParseFilenameFailureTest : public testing::TestWithParam<const char*> {};

TEST_P(ParseFilenameFailureTest, FailsNamingTheBaseNameAndKeepsTheOutputs) {
    std::string number = "old";
    std::string name = "old";
    uint8_t attacca = 9;
    const std::string path = GetParam();
    try {
        // The extension is added only here, so the message check also proves that it is stripped:
        // "Overture.mid" must be reported as "Overture is not formatted correctly".
        cmn::parse_filename(path + ".mid", number, name, attacca);
        FAIL() << "parsed";
    } catch (const cmn::FilenameError& e) {
        EXPECT_EQ(e.what(), path + " is not formatted correctly");
    }
    // Outputs may be written only once the whole name is accepted. "@s 1 @n A @a b @x c" has a
    // readable number and name before the second ending token spoils it, and still nothing may
    // change.
    EXPECT_EQ(number, "old");
    EXPECT_EQ(name, "old");
    EXPECT_EQ(attacca, 9);
}

// In order: no blank after "@s", capital tokens, text before "@s", a second "@s", both "@a" and
// "@x", and no tokens. The first differs from the accepted "@s @n Name" by one blank.
INSTANTIATE_TEST_SUITE_P(Forms, ParseFilenameFailureTest,
                         testing::Values("@s@n Name", "@S 1 @N A", "x @s 1 @n A", "@s 1 @n Kiss @s Goodbye",
                                         "@s 1 @n A @a b @x c", "Overture"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             // GoogleTest allows only letters, digits and underscores in a test
                             // name, and names must be unique. Other characters become "_" and the
                             // row's index is appended, so the last row is "Overture_5".
                             std::string name;
                             // The cast below is needed because isalnum is undefined for negative
                             // char values.
                             for (const char c : std::string(info.param))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name + "_" + std::to_string(info.index);
                         });

TEST(ChangeLogFileNameTest, PartsAreFilteredAndCustomerIsLeftOutWhenEmpty) {
    const std::string id = kIdText;
    struct Case {
        const char* customer;
        const char* show;
        cmn::ZARNVersion version;
        std::string name;
    };
    const Case cases[] = {
        {"", "My Show - Act 1", {0, 0}, "my_show___act_1-" + id + "-0.0.logdata"},
        {"O'Neil & Co.", "S", {1, 12}, "oneil__co.-s-" + id + "-1.12.logdata"},
        {"", "../../etc", {2, 0}, "....etc-" + id + "-2.0.logdata"},
        {"???", "S", {0, 1}, "-s-" + id + "-0.1.logdata"},
    };
    for (const Case& c : cases) {
        const CL::ChangeLog log = zarn::test::ChangeLogBuilder(c.show, c.customer)
                                      .Id(id)
                                      .Version(c.version.GetMajorVersion(), c.version.GetMinorVersion())
                                      .Build();
        EXPECT_EQ(log.GetFileName(), c.name) << c.customer << "|" << c.show;
    }
}

TEST(ChangeLogSaveTest, ReadLogSavesUnderItsOwnNameWithTheNewVersion) {
    zarn::test::TempDir folder;
    // The name says 1.2 but the image holds version 0.0, which shows that the version is read from
    // the content.
    const std::string original = folder.write("x-y-1.2.logdata", AsText(MinimalImage()));
    CL::ChangeLog log(original);
    ASSERT_EQ(log.GetVersion(), cmn::ZARNVersion(0, 0));  // the name and the content need not agree
    log.SetVersion(cmn::ZARNVersion(1, 3));
    // The text up to the last "-" is kept and the log's version follows it: "x-y-" plus "1.3".
    // Saving under a new version adds a file and leaves the one read in place.
    EXPECT_EQ(log.Save(""), folder.file("x-y-1.3.logdata"));
    EXPECT_TRUE(std::filesystem::exists(original));
    // The next save takes its name from the file written last.
    log.GetVersion().SetMajorVersion(2);
    EXPECT_EQ(log.Save(""), folder.file("x-y-2.3.logdata"));

    // A name without "-" is replaced as a whole.
    const std::string plain = folder.write("plain.logdata", AsText(MinimalImage()));
    CL::ChangeLog other(plain);
    // The version in the new name is the 0.0 from the image.
    EXPECT_EQ(other.Save(""), folder.file("0.0.logdata"));
}

TEST(ChangeLogSaveTest, NewLogNeedsAFolderOnceThenKeepsIt) {
    // A log built in memory has no file behind it, so Save("") has no folder to fall back on.
    CL::ChangeLog log = Minimal().Build();
    try {
        log.Save("");
        FAIL() << "saved";
    } catch (const kit::IoError& e) {
        EXPECT_STREQ(e.what(), "You have not specified where to save the change log.");
    }

    zarn::test::TempDir folder;
    const std::string first = log.Save(folder.path().string());
    // Only the minor version changes, so the second save must find the folder by itself and write
    // beside the first file.
    log.GetVersion().IncrementMinorVersion();
    const std::string second = log.Save("");
    EXPECT_EQ(second, folder.file("s-" + kIdText + "-0.1.logdata"));
    EXPECT_TRUE(std::filesystem::exists(first));
    EXPECT_TRUE(std::filesystem::exists(second));
}

TEST(ChangeLogSaveTest, SavingTheSameVersionAgainReplacesTheFileWhole) {
    zarn::test::TempDir folder;
    CL::ChangeLog log = Minimal().Build();
    const std::string path = log.Save(folder.path().string());
    // The version stays the same, so the next save has the same path and must overwrite the old
    // content.
    log.GetSongLog("1")->SetSongName("Renamed");
    EXPECT_EQ(log.Save(""), path);
    EXPECT_EQ(CL::ChangeLog(path).GetSongLog("1")->GetSongName(), "Renamed");
    // Counting the entries shows that replacing the file left no temporary or backup file beside
    // it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

TEST(ChangeLogSaveTest, WriteFailuresNameThePathAndLeaveNothingBehind) {
    zarn::test::TempDir folder;
    CL::ChangeLog log = Minimal().Build();

    // Save must not create a missing folder; it reports the path it was given.
    const std::string missing = folder.file("no-such-folder");
    try {
        log.Save(missing);
        FAIL() << "saved";
    } catch (const kit::IoError& e) {
        EXPECT_THAT(e.what(), HasSubstr(missing));
    }

    // A folder where the file belongs: the rename over it fails.
    const std::string name = log.GetFileName();
    std::filesystem::create_directory(folder.file(name));
    // The file inside also keeps the blocking folder from being removed as an empty one.
    folder.write(name + "/keep", "x");
    try {
        log.Save(folder.path().string());
        FAIL() << "saved";
    } catch (const kit::IoError& e) {
        EXPECT_THAT(e.what(), HasSubstr(folder.file(name)));
    }
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        left.push_back(entry.path().filename().string());
    }
    // Only the blocking folder remains, so whatever was written before the failed rename has been
    // cleaned up.
    EXPECT_EQ(left, std::vector<std::string>{name});

    // A failed save changes nothing: with no folder given there is still none.
    EXPECT_THROW(log.Save(""), kit::IoError);
}

// A save onto a full disk names the file it was writing and the reason, in
// either form the log is written in, and changes nothing: no file, no
// temporary file, the log still names the file it came from.
struct FullDiskLogCase {
    const char* name;
    // The row holds a builder, so each test builds a log of its own.
    zarn::test::ChangeLogBuilder log;
};

class FullDiskSaveTest : public testing::TestWithParam<FullDiskLogCase> {};

TEST_P(FullDiskSaveTest, NamesTheFileAndTheReason) {
    zarn::test::TempDir dir;
    const std::filesystem::path folder = dir.path() / "show";
    // The disk is declared after dir and so is destroyed before the folder that contains it.
    zarn::test::SmallDisk disk(folder, 64 * 1024);
    // Where such a disk cannot be set up the test is skipped with the reason, since nothing else
    // here would make the write fail.
    if (!disk.mounted()) GTEST_SKIP() << disk.failure();
    CL::ChangeLog log = GetParam().log.Build();
    // Setting a file name gives Save("") its folder and name without an earlier save; no 1.0 file
    // exists on the disk.
    log.SetFileName((folder / "s-x-1.0.logdata").string());
    log.SetVersion(cmn::ZARNVersion(1, 1));
    disk.Fill();

    const std::string path = (folder / "s-x-1.1.logdata").string();
    try {
        log.Save("");
        FAIL() << "reported as saved";
    } catch (const zarn::FileWriteError& e) {
        // The message must carry the final path, not the name of any temporary file.
        EXPECT_EQ(std::string(e.what()), path + ": cannot be written (No space left on device)");
        EXPECT_EQ(e.error(), ENOSPC);
    }
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        left.push_back(entry.path().filename().string());
    }
    // "filler" is what Fill left on the disk, so the failed save added nothing.
    EXPECT_EQ(left, std::vector<std::string>{"filler"});
    // Once there is room, saving again writes the same file.
    std::filesystem::remove(folder / "filler");
    // Saving without a folder works only if the failed attempt left the log's stored file name as
    // it was.
    EXPECT_EQ(log.Save(""), path);
    EXPECT_EQ(CL::ChangeLog(path).GetVersion().GetAsString(), "1.1");
}

// The content selects the form: Minimal() fits a binary log, while a vamp with an id of its own
// needs JSON.
INSTANTIATE_TEST_SUITE_P(Forms, FullDiskSaveTest,
                         testing::Values(FullDiskLogCase{"Binary", Minimal()},
                                         FullDiskLogCase{"Json", Minimal().Vamp(0, 480, 2, "v1")}),
                         [](const testing::TestParamInfo<FullDiskLogCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
