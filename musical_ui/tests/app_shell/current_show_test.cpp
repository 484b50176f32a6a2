#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "musical_ui/Sources/current_show.h"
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
    EXPECT_EQ(std::filesystem::path(show->showFolder), data.path() / "Demo Show");
}

TEST(CurrentShow, NamesDefaultToTheFolderAndEmpty) {
    test::TempDir data;
    data.write("current_show.zarn", "[CurrentShow]\nfolderName=Les Pirates\n");
    const auto show = ReadCurrentShow(data.path().string());
    ASSERT_TRUE(show);
    EXPECT_EQ(show->showName, "Les Pirates");
    EXPECT_EQ(show->customerName, "");
}

TEST(CurrentShow, FolderNameMustBeOnePlainComponent) {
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
