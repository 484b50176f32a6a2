/*
 * Checks the colour RegionColor gives for keys 0 to 7, and that the keys just outside that range,
 * -1 and 8, both come out as the grey #cccccc.
 */
#include <gtest/gtest.h>

#include "musical_ui/controllers/Sources/zarn_event_controller.h"

namespace zarn::qt {
namespace {

TEST(RegionColorTest, EachKindHasItsColourAndUnknownKeysAreGrey) {
    const std::pair<int, const char*> table[] = {{0, "#DC143C"}, {1, "#6e3493"}, {2, "#DAA520"}, {3, "#00BFFF"},
                                                 {4, "#0d6d97"}, {5, "#FFFF00"}, {6, "#3da893"}, {7, "#2e8b57"}, {8, "#cccccc"},
                                                 {-1, "#cccccc"}};
    for (const auto& [key, color] : table) EXPECT_EQ(RegionColor(key), QString(color)) << key;
}

}  // namespace
}  // namespace zarn::qt
