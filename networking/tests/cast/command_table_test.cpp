// The command table maps both ways without a repeat; an unknown name or code
// is refused.
#include <gtest/gtest.h>

#include <stdexcept>

#include "networking/Sources/command_table.h"
#include "networking/tests/cast/cast_test_helpers.h"

namespace zarn::networking::test {
namespace {

TEST(CastCommandTable, HoldsEveryCommandOnceInBothDirections) {
    // The table refuses a repeated code or name when it is built.
    const auto& table = Commands();
    EXPECT_EQ(table.size(), 55u);
    for (const auto& [code, name] : table.ByKey()) {
        EXPECT_EQ(table.GetKey(name), code) << name;
    }
    ExpectThrowWithText<std::invalid_argument>([&] { table.GetKey("get_everything"); }, "BiMap does not contain value");
    ExpectThrowWithText<std::invalid_argument>([&] { table.GetValue(1); }, "BiMap does not contain key");
}

TEST(CastCommandTable, ARepeatedRowIsRefused) {
    using Map = BiMap<uint8_t, std::string>;
    EXPECT_THROW(Map({{2, "logout"}, {2, "again"}}), std::invalid_argument);
    EXPECT_THROW(Map({{2, "logout"}, {3, "logout"}}), std::invalid_argument);
}

}  // namespace
}  // namespace zarn::networking::test
