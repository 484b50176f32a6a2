#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Sources/common/file_io.h"
#include "kit/exceptions.h"
#include "tests/support/small_disk.h"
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
    // Nothing to write still makes the file, empty.
    zarn::WriteBinaryFile({}, path);
    EXPECT_TRUE(fs::exists(path));
    EXPECT_TRUE(zarn::ReadBinaryFile(path).empty());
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

    // A folder where the file belongs is never replaced.
    const std::string target = dir.file("occupied");
    fs::create_directories(fs::path(target) / "child");
    try {
        zarn::WriteBinaryFile({1, 2}, target);
        FAIL() << "a folder in the way was reported as written";
    } catch (const kit::IoError& e) {
        EXPECT_EQ(std::string(e.what()), target + ": is not a regular file, so it was not replaced");
    }
    EXPECT_TRUE(fs::is_directory(target));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

// Why a write failed reaches the caller with the file's name: the operator
// can only mend a full or read-only disk when told so. The old file stays
// whole and no temporary file is left.
enum class Breakage { FullDisk, DiskFillsDuringTheWrite, ReadOnlyDisk, FolderGone };

struct WriteFailureCase {
    const char* name;
    Breakage breakage;
    std::size_t bytes;  // how much the write tries to put in
    int error;
    const char* said;  // after "<path>: "
};

void PrintTo(const WriteFailureCase& c, std::ostream* out) { *out << c.name; }

// Makes `folder` fail as `breakage` says; false when this machine cannot
// (no mounts allowed), and the case is skipped.
bool Break(Breakage breakage, const fs::path& folder, std::unique_ptr<zarn::test::SmallDisk>& disk) {
    using Mode = zarn::test::SmallDisk::Mode;
    if (breakage == Breakage::FolderGone) {
        fs::remove_all(folder);
        return true;
    }
    const Mode mode = breakage == Breakage::ReadOnlyDisk ? Mode::ReadOnly : Mode::Writable;
    disk = std::make_unique<zarn::test::SmallDisk>(folder, 64 * 1024, mode);
    if (!disk->mounted()) return false;
    EXPECT_EQ(disk->failure(), "");
    if (breakage == Breakage::FullDisk) disk->Fill();
    return true;
}

class WriteFailureTest : public ::testing::TestWithParam<WriteFailureCase> {};

TEST_P(WriteFailureTest, NamesTheFileAndTheReasonAndLeavesTheOldFile) {
    const WriteFailureCase& c = GetParam();
    zarn::test::TempDir dir;
    const fs::path folder = dir.path() / "disk";
    fs::create_directories(folder);
    const std::string old = (folder / "show.logdata").string();
    zarn::WriteBinaryFile({'o', 'l', 'd'}, old);
    std::unique_ptr<zarn::test::SmallDisk> disk;
    if (!Break(c.breakage, folder, disk)) GTEST_SKIP() << (disk ? disk->failure() : "not possible here");
    const auto listing = [&folder] {
        std::vector<std::string> names;
        if (!fs::exists(folder)) return names;
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> before = listing();

    const std::string bytes(c.bytes, 'x');
    for (const std::string& target : {old, (folder / "new.logdata").string()}) {
        SCOPED_TRACE(target);
        try {
            zarn::WriteFileAtomically(target, [&bytes](std::ostream& out) { out << bytes; });
            FAIL() << "reported as written";
        } catch (const zarn::FileWriteError& e) {
            EXPECT_EQ(std::string(e.what()), target + ": " + c.said);
            EXPECT_EQ(e.error(), c.error);
            EXPECT_EQ(e.path(), target);
        }
    }
    if (fs::exists(old)) EXPECT_EQ(zarn::ReadBinaryFile(old), (std::vector<uint8_t>{'o', 'l', 'd'}));
    EXPECT_EQ(listing(), before) << "nothing written, no temporary file left";
}

// A writer that gives up because the stream failed (as the JSON writer does)
// is reported with the file's reason, not with its own words.
TEST(WriteFailure, AWriterThatGivesUpOnAFullDiskIsReportedWithTheReason) {
    zarn::test::TempDir dir;
    const fs::path folder = dir.path() / "disk";
    zarn::test::SmallDisk disk(folder, 64 * 1024);
    if (!disk.mounted()) GTEST_SKIP() << disk.failure();
    disk.Fill();
    const std::string target = (folder / "log.logdata").string();
    try {
        zarn::WriteFileAtomically(target, [](std::ostream& out) {
            out << std::string(100 * 1024, 'x') << std::flush;
            if (!out) throw std::runtime_error("the writer gave up");
        });
        FAIL() << "reported as written";
    } catch (const zarn::FileWriteError& e) {
        EXPECT_EQ(std::string(e.what()), target + ": cannot be written (No space left on device)");
    }
    // Any other failure of the writer passes as it is.
    fs::remove(folder / "filler");
    EXPECT_THROW(zarn::WriteFileAtomically(target, [](std::ostream&) { throw std::logic_error("mine"); }),
                 std::logic_error);
    EXPECT_FALSE(fs::exists(target));
}

INSTANTIATE_TEST_SUITE_P(
    Causes, WriteFailureTest,
    ::testing::Values(
        WriteFailureCase{"FullDisk", Breakage::FullDisk, 10, ENOSPC, "cannot be written (No space left on device)"},
        // The first blocks go in, a later one does not.
        WriteFailureCase{"DiskFillsDuringTheWrite", Breakage::DiskFillsDuringTheWrite, 1024 * 1024, ENOSPC,
                         "cannot be written (No space left on device)"},
        WriteFailureCase{"ReadOnlyDisk", Breakage::ReadOnlyDisk, 10, EROFS,
                         "cannot be opened for writing (Read-only file system)"},
        WriteFailureCase{"FolderGone", Breakage::FolderGone, 10, ENOENT,
                         "cannot be opened for writing (No such file or directory)"}),
    [](const ::testing::TestParamInfo<WriteFailureCase>& info) { return std::string(info.param.name); });

// A FIFO (or a device) where the file belongs stays what it is: a rename would
// put a plain file in its place.
TEST(WriteFailure, APathThatIsNotARegularFileIsNotReplaced) {
    zarn::test::TempDir dir;
    const std::string fifo = dir.file("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    try {
        zarn::WriteFileAtomically(fifo, [](std::ostream& out) { out << "x"; });
        FAIL() << "reported as written";
    } catch (const zarn::FileWriteError& e) {
        EXPECT_EQ(std::string(e.what()), fifo + ": is not a regular file, so it was not replaced");
    }
    EXPECT_THROW(zarn::WriteBinaryFile({1}, fifo), zarn::FileWriteError);
    EXPECT_TRUE(fs::is_fifo(fifo));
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
