#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/Sources/common/damaged_copy.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Each new damage keeps one more copy, the same damage met again at the next
// start keeps none; an older copy is never replaced, and the damaged file
// itself stays where it is.
TEST(DamagedCopy, EachCopyTakesTheNextFreeNameAndKeepsTheBytes) {
    zarn::test::TempDir dir;
    const std::string path = dir.file("settings");
    Write(path, std::string("first\0\xff", 7));
    EXPECT_EQ(zarn::KeepDamagedCopy(path), path + ".damaged");
    EXPECT_EQ(zarn::KeepDamagedCopy(path), path + ".damaged");
    Write(path, "second");
    EXPECT_EQ(zarn::KeepDamagedCopy(path), path + ".damaged-2");
    EXPECT_EQ(zarn::KeepDamagedCopy(path), path + ".damaged-2");
    Write(path, "third");
    EXPECT_EQ(zarn::KeepDamagedCopy(path), path + ".damaged-3");
    EXPECT_EQ(Read(path + ".damaged"), std::string("first\0\xff", 7));
    EXPECT_EQ(Read(path + ".damaged-2"), "second");
    EXPECT_EQ(Read(path + ".damaged-3"), "third");
    EXPECT_EQ(Read(path), "third");
    EXPECT_FALSE(fs::exists(path + ".damaged-4"));
}

// A folder in the file's place is never replaced: the notice must not
// promise that the next save will.
TEST(DamagedCopy, TheNoticeForAFolderInTheFilesPlaceSaysNothingIsSavedThere) {
    zarn::test::TempDir dir;
    const std::string folder = dir.file("settings");
    fs::create_directory(folder);
    const std::string notice =
        zarn::DamagedFileNotice("The settings file", folder, "Is a directory", "Defaults are used", std::nullopt);
    EXPECT_NE(notice.find("It is no regular file, so nothing is saved there until it is moved away."),
              std::string::npos)
        << notice;
    EXPECT_EQ(notice.find("the next save replaces it"), std::string::npos) << notice;
}

TEST(DamagedCopy, NothingIsCopiedFromWhatIsNoRegularFile) {
    zarn::test::TempDir dir;
    const std::string folder = dir.file("folder");
    fs::create_directory(folder);
    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {folder, fifo, dir.file("missing")}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(zarn::KeepDamagedCopy(path), std::nullopt);
        EXPECT_FALSE(fs::exists(path + ".damaged"));
    }
}

}  // namespace
