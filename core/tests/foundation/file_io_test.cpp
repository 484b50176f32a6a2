#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "core/Sources/common/file_io.h"
#include "kit/exceptions.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

TEST(BinaryFile, WritesAtomicallyAndReadsBack) {
    zarn::test::TempDir dir;
    const std::string path = dir.file("song.bin");
    const std::vector<uint8_t> first{1, 2, 3};
    zarn::WriteBinaryFile(first, path);
    EXPECT_EQ(zarn::ReadBinaryFile(path), first);
    const std::vector<uint8_t> second(100000, 7);
    zarn::WriteBinaryFile(second, path);
    EXPECT_EQ(zarn::ReadBinaryFile(path), second);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1)
        << "no temporary file is left behind";
}

TEST(BinaryFile, AMissingFileReadsAsEmpty) {
    zarn::test::TempDir dir;
    EXPECT_TRUE(zarn::ReadBinaryFile(dir.file("missing")).empty());
}

TEST(BinaryFile, AFolderThatCannotBeWrittenIsAnErrorAndKeepsTheOldFile) {
    zarn::test::TempDir dir;
    EXPECT_THROW(zarn::WriteBinaryFile({1}, dir.file("no/such/folder/x")), kit::IoError);
    try {
        zarn::WriteBinaryFile({1}, dir.file("no/such/folder/x"));
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Failed to open file for write.");
    }

    // Renaming a file over a non-empty folder fails after the data was written.
    const std::string target = dir.file("occupied");
    fs::create_directories(fs::path(target) / "child");
    try {
        zarn::WriteBinaryFile({1, 2}, target);
        FAIL() << "a failed rename was reported as success";
    } catch (const kit::IoError& e) {
        EXPECT_EQ(std::string(e.what()), target + ": write failed");
    }
    EXPECT_TRUE(fs::is_directory(target));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(BinaryFile, AReadErrorAfterOpeningIsReported) {
    zarn::test::TempDir dir;
    // A folder opens for reading on Linux and then fails every read.
    EXPECT_THROW(zarn::ReadBinaryFile(dir.path().string()), kit::IoError);
}

TEST(Directories, CreatesMissingParentsOnce) {
    zarn::test::TempDir dir;
    const std::string nested = dir.file("a/b/c");
    zarn::MakeDirectoryIfNeeded(nested);
    EXPECT_TRUE(fs::is_directory(nested));
    EXPECT_NO_THROW(zarn::MakeDirectoryIfNeeded(nested));
}

TEST(Directories, ModificationTimeIsUnixSeconds) {
    zarn::test::TempDir dir;
    const std::string path = dir.write("f", "x");
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(zarn::GetFileLastModifiedTime(path), static_cast<uint32_t>(info.st_mtim.tv_sec));
    EXPECT_EQ(zarn::GetFileLastModifiedTime(dir.file("missing")), 0u);
}

}  // namespace
