// The send buffer owns its block: copies are deep, self-assignment and
// copying from its own bytes stay valid, and indexes are checked.
#include <gtest/gtest.h>

#include <stdexcept>

#include "networking/Sources/binary_vector.h"
#include "networking/tests/cast/cast_test_helpers.h"

namespace zarn::networking::test {
namespace {

TEST(BinaryVector, AnIndexNotBelowTheSizeIsRefused) {
    struct Case {
        uint64_t size;
        uint64_t index;
        bool valid;
    };
    const Case cases[] = {{3, 2, true}, {3, 3, false}, {3, 4, false}, {0, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << "[" << c.index << "]");
        BinaryVector changing(c.size, 0x37);
        const BinaryVector& constant = changing;
        if (c.valid) {
            changing[c.index] = 0x0A;
            EXPECT_EQ(constant[c.index], 0x0A);
        } else {
            ExpectThrowWithText<std::range_error>([&] { changing[c.index] = 1; }, "BinaryVector: Invalid index");
            ExpectThrowWithText<std::range_error>([&] { (void)constant[c.index]; }, "BinaryVector: Invalid index");
        }
    }
}

TEST(BinaryVector, CopiesOwnTheirBytes) {
    const uint8_t bytes[] = {0x00, 0x0A, 0xFF, 0x37};
    BinaryVector original(bytes, bytes + 4);
    ASSERT_EQ(original.size(), 4u);

    BinaryVector copy(original);
    copy[0] = 0x11;
    EXPECT_EQ(original[0], 0x00);
    EXPECT_FALSE(copy == original);

    BinaryVector assigned(2, 0x01);
    assigned = original;
    EXPECT_TRUE(assigned == original);
    EXPECT_NE(assigned.data(), original.data());

    BinaryVector& alias = assigned;
    assigned = alias;
    EXPECT_TRUE(assigned == original);

    // Copying a part of its own bytes into itself.
    assigned.copy(assigned.data() + 1, 2);
    EXPECT_TRUE(assigned == BinaryVector(bytes + 1, bytes + 3));

    BinaryVector empty;
    EXPECT_EQ(empty.data(), nullptr);
    assigned = empty;
    EXPECT_EQ(assigned.size(), 0u);
    EXPECT_TRUE(assigned == empty);
    EXPECT_FALSE(BinaryVector(2, 0x00) == BinaryVector(3, 0x00));
    EXPECT_TRUE(BinaryVector(3, 0x00) == BinaryVector(3, 0x00));
}

}  // namespace
}  // namespace zarn::networking::test
