#include <gtest/gtest.h>

#include <vector>

#include "kit/exceptions.h"
#include "kit/path.h"

namespace {

TEST(KitPath, SplitsAndJoins) {
    EXPECT_EQ(kit::path::split("a/b/c.mid"), (std::pair<std::string, std::string>{"a/b", "c.mid"}));
    EXPECT_EQ(kit::path::Join("a/b", "c.mid"), "a/b/c.mid");
    EXPECT_EQ(kit::path::basename_no_ext("songs/@s 12 @n Overture.mid"), "@s 12 @n Overture");
    EXPECT_EQ(kit::path::basename_no_ext("a/show.tar.gz"), "show.tar");
    EXPECT_EQ(kit::path::extension("a/show.logdata"), ".logdata");
    EXPECT_EQ(kit::path::extension("a/noext"), "");
}

TEST(KitPathJoinInside, KeepsOutsideNamesInsideTheirFolder) {
    EXPECT_EQ(kit::path::JoinInside("/show", "data/song.bin"), "/show/data/song.bin");
    EXPECT_EQ(kit::path::JoinInside("/show/", "a/./b"), "/show/a/b");
    for (const std::string& bad : std::vector<std::string>{"", "/etc/passwd", "../x", "data/../../x", "a\\b", std::string("a\0b", 3), ".."}) {
        EXPECT_THROW(kit::path::JoinInside("/show", bad), kit::RuntimeError) << bad;
    }
}

}  // namespace
