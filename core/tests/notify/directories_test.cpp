/*
 * Checks that the process-wide `directories` object keeps two folder strings apart and hands out
 * whole strings while another thread replaces one. The tests call its setters and getters
 * directly. Since the object outlives a test, the fixture clears both folders afterwards, which
 * the test of the empty start relies on.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "core/Sources/common/directories.h"

namespace {

// The global is process-wide: restore it for whatever runs next.
class DirectoriesTest : public ::testing::Test {
protected:
    void TearDown() override {
        directories.SetShowDirectory("");
        directories.SetSettingsDirectory("");
    }
};

TEST_F(DirectoriesTest, BothStartEmptyAndEachIsSetAlone) {
    EXPECT_EQ(directories.GetShowDirectory(), "");
    EXPECT_EQ(directories.GetSettingsDirectory(), "");

    directories.SetShowDirectory("/shows/Lighthouse/");
    EXPECT_EQ(directories.GetShowDirectory(), "/shows/Lighthouse/") << "kept exactly as given";
    EXPECT_EQ(directories.GetSettingsDirectory(), "");

    directories.SetSettingsDirectory("/home/md/.local/share/kestrun");
    EXPECT_EQ(directories.GetSettingsDirectory(), "/home/md/.local/share/kestrun");
    EXPECT_EQ(directories.GetShowDirectory(), "/shows/Lighthouse/");
}

TEST_F(DirectoriesTest, AReaderSeesEitherTheWholeOldOrTheWholeNewFolder) {
    // The lengths differ as well as the letters, so a mix of old length and new content, or the
    // reverse, equals neither string. The first one is set before the writer starts, so the reader
    // can't meet the empty start value.
    const std::string first(200, 'a'), second(300, 'b');
    directories.SetShowDirectory(first);
    std::atomic<bool> done = false;
    std::thread writer([&] {
        for (int i = 0; i < 20000; ++i) directories.SetShowDirectory(i % 2 ? first : second);
        done = true;
    });
    while (!done) {
        const std::string seen = directories.GetShowDirectory();
        ASSERT_TRUE(seen == first || seen == second) << seen.size();
    }
    writer.join();
}

}  // namespace
