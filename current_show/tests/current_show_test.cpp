/*
 * Tests reading, writing and switching the current show on real INI files, each case in a
 * temporary folder of its own. Files are made either by the functions under test or by hand, where
 * a case needs keys that WriteCurrentShow does not set. Where a refusal is expected, standard
 * error is captured, and the capture is stopped before its text is checked.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QSettings>
#include <filesystem>

#include "current_show/Sources/current_show.h"
#include "tests/support/output_capture.h"
#include "tests/support/temp_dir.h"

namespace zarn {
namespace {

using ::testing::HasSubstr;

TEST(CurrentShow, MissingFileMeansNoCurrentShow) {
    test::TempDir data;
    test::OutputCapture output;
    EXPECT_FALSE(ReadCurrentShow(data.path().string()));
    output.Stop();
    // ReadCurrentShow drops the problem text, so the line on standard error is all that tells the
    // reason.
    EXPECT_THAT(output.Err(), HasSubstr("No current show"));
}

TEST(CurrentShow, WrittenValuesReadBack) {
    test::TempDir data;
    ASSERT_TRUE(WriteCurrentShow(data.path().string(), "Demo Show", "Demo Show", "Demo"));
    const auto show = ReadCurrentShow(data.path().string());
    ASSERT_TRUE(show);
    EXPECT_EQ(show->folderName, "Demo Show");
    EXPECT_EQ(show->showName, "Demo Show");
    EXPECT_EQ(show->customerName, "Demo");
    // Compared as paths, so that a difference in separators alone does not fail the test.
    EXPECT_EQ(std::filesystem::path(show->showFolder), data.path() / "Demo Show");
}

// A show made current keeps no other show's service identity, and the other
// show gets its own back when it is current again.
TEST(CurrentShow, MakingAnotherShowCurrentSetsTheOldShowsIdentityAside) {
    test::TempDir data;
    data.write("current_show.zarn",
               "[CurrentShow]\nfolderName=Service Show\nshowCopyId=copy-1\naccountHash=0a1b\n"
               "[Service]\napi2=https://portal.example.org/api/\n");
    const std::string folder = data.path().string();
    // Looks at raw keys that CurrentShow does not carry. An absent key reads as an empty string,
    // which is how the checks below see that a key was removed.
    const auto valueOf = [&folder](const char* key) {
        return QSettings(QString::fromStdString(folder + "/current_show.zarn"), QSettings::IniFormat)
            .value(QString::fromLatin1(key))
            .toString();
    };
    ASSERT_TRUE(MakeCurrentShow(folder, "My Own Show", "My Own Show", ""));
    EXPECT_EQ(ReadCurrentShow(folder)->folderName, "My Own Show");
    // "My Own Show" has nothing kept, so the old values must be gone, not merely left unreplaced.
    EXPECT_EQ(valueOf("CurrentShow/showCopyId"), "");
    EXPECT_EQ(valueOf("CurrentShow/accountHash"), "");
    EXPECT_EQ(valueOf("Service/api2"), "https://portal.example.org/api/");

    ASSERT_TRUE(MakeCurrentShow(folder, "Service Show", "Service Show", "Theatre"));
    EXPECT_EQ(valueOf("CurrentShow/showCopyId"), "copy-1");
    EXPECT_EQ(valueOf("CurrentShow/accountHash"), "0a1b");
    EXPECT_EQ(ReadCurrentShow(folder)->customerName, "Theatre");

    // The same show again changes nothing of its identity.
    ASSERT_TRUE(MakeCurrentShow(folder, "Service Show", "Service Show", "Theatre"));
    EXPECT_EQ(valueOf("CurrentShow/showCopyId"), "copy-1");
}

// A show whose change log names no customer (the demo) keeps the one the
// file has for it, also after another show was current; one named wins.
TEST(CurrentShow, AShowWithoutACustomerOfItsOwnKeepsTheOneTheFileHas) {
    test::TempDir data;
    const std::string folder = data.path().string();
    ASSERT_TRUE(WriteCurrentShow(folder, "Demo Show", "Demo Show", "Demo"));
    // The steps share one file and build on each other. Making Beta current moves "Demo" aside and
    // leaves Beta without a customer; the third step brings "Demo" back, and the fourth replaces
    // it with the name given.
    const struct {
        const char* show;
        const char* given;
        const char* kept;
    } steps[] = {{"Demo Show", "", "Demo"}, {"Beta", "", ""}, {"Demo Show", "", "Demo"}, {"Demo Show", "Theatre", "Theatre"}};
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.show) + " given \"" + step.given + "\"");
        ASSERT_TRUE(MakeCurrentShow(folder, step.show, step.show, step.given));
        EXPECT_EQ(ReadCurrentShow(folder)->customerName.toStdString(), step.kept);
    }
}

TEST(CurrentShow, NamesDefaultToTheFolderAndEmpty) {
    test::TempDir data;
    // Neither showName nor customerName is in the file, so both defaults are used.
    data.write("current_show.zarn", "[CurrentShow]\nfolderName=Les Pirates\n");
    const auto show = ReadCurrentShow(data.path().string());
    ASSERT_TRUE(show);
    EXPECT_EQ(show->showName, "Les Pirates");
    EXPECT_EQ(show->customerName, "");
}

TEST(CurrentShow, FolderNameMustBeOnePlainComponent) {
    // Names that are empty, "." or hold a slash are stopped by the reader's own test; ".." and the
    // backslash name pass that one and must be refused by JoinInside. The four backslashes are two
    // in the file, which the INI format reads as one.
    const char* refused[] = {"", ".", "..", "../other", "a/b", "/etc", "sub/../..", "back\\\\slash"};
    for (const char* name : refused) {
        test::TempDir data;
        data.write("current_show.zarn", std::string("[CurrentShow]\nfolderName=\"") + name + "\"\n");
        test::OutputCapture output;
        EXPECT_FALSE(ReadCurrentShow(data.path().string())) << name;
        output.Stop();
        EXPECT_THAT(output.Err(), HasSubstr("No current show")) << name;
    }
}

}  // namespace
}  // namespace zarn
