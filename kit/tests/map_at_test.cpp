// kit::MapAt: the stored value, or std::out_of_range with a fixed text.
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "kit/map_at.h"

namespace {

template <typename Action>
std::string OutOfRangeText(Action action) {
    try {
        action();
    } catch (const std::out_of_range& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(MapAt, FindsStoredValuesAndWritesThroughTheReference) {
    std::map<std::string, int> ordered{{"a", 1}};
    kit::MapAt(ordered, "a") = 5;
    EXPECT_EQ(ordered.at("a"), 5);
    const std::unordered_map<int, std::string> hashed{{3, "three"}};
    EXPECT_EQ(kit::MapAt(hashed, 3), "three");
}

TEST(MapAt, MissingKeysNameTheKindOfMapOrTheGivenText) {
    const std::map<int, int> ordered{{1, 1}};
    const std::unordered_map<int, int> hashed{{1, 1}};
    EXPECT_EQ(OutOfRangeText([&] { kit::MapAt(ordered, 2); }), "invalid map<K, T> key");
    EXPECT_EQ(OutOfRangeText([&] { kit::MapAt(hashed, 2); }), "invalid unordered_map<K, T> key");
    EXPECT_EQ(OutOfRangeText([&] { kit::MapAt(hashed, 2, kit::kInvalidMapKey); }), "invalid map<K, T> key");
}

}  // namespace
