#include <gtest/gtest.h>

#include <sstream>

#include "kit/exceptions.h"
#include "kit/uuid.h"

namespace {

TEST(KitUuid, TextAndBinaryFormsRoundTrip) {
    const kit::UUID id;
    const std::string text = id.uuid_string();
    ASSERT_EQ(text.size(), 36u);
    EXPECT_EQ(text, kit::UUID(text).uuid_string());
    EXPECT_EQ(kit::UUID(text), id);

    std::stringstream stream;
    id.WriteBinary(stream, false);
    EXPECT_EQ(stream.str().size(), 16u);
    EXPECT_EQ(kit::UUID(stream, false), id);
    EXPECT_NE(kit::UUID(), id);
}

TEST(KitUuid, BinaryIsInTextOrder) {
    const kit::UUID id("00112233-4455-6677-8899-AABBCCDDEEFF");
    std::stringstream stream;
    id.WriteBinary(stream, false);
    EXPECT_EQ(stream.str(), std::string("\x00\x11\x22\x33\x44\x55\x66\x77\x88\x99\xAA\xBB\xCC\xDD\xEE\xFF", 16));
    EXPECT_EQ(id.uuid_string(), "00112233-4455-6677-8899-aabbccddeeff");
}

TEST(KitUuid, RefusesAnyOtherText) {
    for (const std::string bad : {"../x", "", "00112233445566778899aabbccddeeff", "00112233-4455-6677-8899-aabbccddeefg",
                                  "{00112233-4455-6677-8899-aabbccddeeff}", "00112233-4455-6677-8899-aabbccddeef/",
                                  "0011223-34455-6677-8899-aabbccddeeff"}) {
        EXPECT_THROW(kit::UUID{bad}, kit::RuntimeError) << bad;
    }
}

}  // namespace
