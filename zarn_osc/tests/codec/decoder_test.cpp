#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <stdexcept>
#include <string>

#include "tests/support/hex_bytes.h"
#include "zarn_osc/Sources/codec/osc_message.h"

namespace zarn::osc {
namespace {

using zarn::test::HexToString;

OscMessage Parse(const std::string& bytes) {
    return ParseOscPacket(bytes.data(), bytes.size());
}

// "i:1", "f:2.500000", "s:word": kind and value of every argument.
std::string Describe(const OscMessage& message) {
    std::string text = message.address;
    for (const auto& argument : message.arguments) {
        text += std::string(" ") + OscParamTypeToChar(argument->type()) + ":" + argument->toString();
    }
    return text;
}

struct DecodeCase {
    const char* name;
    const char* hex;
    const char* expected;
};

void PrintTo(const DecodeCase& c, std::ostream* out) {
    *out << c.hex;
}

class Decodes : public testing::TestWithParam<DecodeCase> {};

TEST_P(Decodes, ToAddressAndArguments) {
    EXPECT_EQ(Describe(Parse(HexToString(GetParam().hex))), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Datagrams, Decodes,
    testing::Values(
        DecodeCase{"AddressOnly", "2f 7a 61 72 6e 2f 73 74 6f 70 00 00", "/zarn/stop"},
        DecodeCase{"EmptyTypeTags", "2f 7a 61 72 6e 2f 70 6c 61 79 00 00 2c 00 00 00", "/zarn/play"},
        DecodeCase{"EmptyAddress", "00 00 00 00", ""},
        // A byte after the address that is not "," means no arguments; the rest is ignored.
        DecodeCase{"NoCommaIgnoresTheRest", "2f 61 00 00 69 00 00 00 ff ff", "/a"},
        DecodeCase{"AllKinds",
                   "2f 61 00 00 2c 69 66 73 73 00 00 00 00 00 00 01 40 20 00 00"
                   " 77 6f 72 64 00 00 00 00 74 77 6f 20 77 6f 72 64 73 00 00 00",
                   "/a i:1 f:2.500000 s:word s:two words"},
        DecodeCase{"NegativeIntAndEmptyString", "2f 61 00 00 2c 69 73 00 ff ff ff fe 00 00 00 00", "/a i:-2 s:"},
        DecodeCase{"TrailingBytesIgnored", "2f 61 00 00 2c 69 00 00 00 00 00 07 de ad", "/a i:7"}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusalCase {
    const char* name;
    const char* hex;
    const char* message;
};

void PrintTo(const RefusalCase& c, std::ostream* out) {
    *out << c.hex;
}

class Refuses : public testing::TestWithParam<RefusalCase> {};

TEST_P(Refuses, WithTheCodecMessage) {
    try {
        Parse(HexToString(GetParam().hex));
        FAIL() << "decoded";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), GetParam().message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Datagrams, Refuses,
    testing::Values(
        RefusalCase{"PadNotNul", "2f 61 00 01",
                    "The OSC string /a does not contain proper pad to extend the string to a multiple of 4."},
        RefusalCase{"NoTerminator", "2f 61 62 63", "OSC string is larger than buffer during read of null terminator."},
        RefusalCase{"Empty", "", "OSC string is larger than buffer during read of null terminator."},
        RefusalCase{"PadBeyondBuffer", "2f 61 00", "The OSC string /a is larger than buffer while zero padding."},
        RefusalCase{"Bundle", "23 62 75 6e 64 6c 65 00 00 00 00 00 00 00 00 01",
                    "OSC Bundle detected. OSC Bundles unsupported at this time."},
        RefusalCase{"Blob", "2f 61 00 00 2c 62 00 00 00 00 00 01 41 00 00 00", "Unsupported or unknown OSC Type."},
        RefusalCase{"UnknownTag", "2f 61 00 00 2c 69 64 00 00 00 00 01", "Unsupported or unknown OSC Type."},
        RefusalCase{"TwoIntsFourBytes", "2f 61 00 00 2c 69 69 00 00 00 00 01",
                    "Cannot read OSC Param of type int32 in less than four bytes."},
        RefusalCase{"ShortFloat", "2f 61 00 00 2c 66 00 00 40 20 00",
                    "Cannot read OSC Param of type float32 in less than four bytes."},
        RefusalCase{"TypeTagsUnterminated", "2f 61 00 00 2c 69 69 69",
                    "OSC string is larger than buffer during read of null terminator."},
        RefusalCase{"StringArgumentPad", "2f 61 00 00 2c 73 00 00 61 62 00 78",
                    "The OSC string ab does not contain proper pad to extend the string to a multiple of 4."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OscStringRead, ConsumesTextNulAndPaddingToAMultipleOfFour) {
    struct Case {
        std::string bytes;
        std::string text;
        std::size_t consumed;
    };
    const Case cases[] = {
        {std::string("abc\0", 4), "abc", 4},
        {std::string("abcd\0\0\0\0", 8), "abcd", 8},
        {std::string("\0\0\0\0", 4), "", 4},
        {std::string("ab\0\0more", 8), "ab", 4},
    };
    for (const Case& c : cases) {
        std::size_t consumed = 0;
        EXPECT_EQ(ReadOscString(c.bytes.data(), c.bytes.size(), consumed), c.text);
        EXPECT_EQ(consumed, c.consumed) << c.text;
    }
}

TEST(OscStringRead, StaysInsideTheGivenBytes) {
    // The NUL lies just past the bytes the caller owns.
    const std::string bytes("abcd\0\0\0\0", 8);
    std::size_t consumed = 0;
    EXPECT_THROW(ReadOscString(bytes.data(), 4, consumed), std::runtime_error);
    EXPECT_THROW(ReadOscString(bytes.data(), 6, consumed), std::runtime_error);
}

TEST(OscParams, ConvertAsTheirKindAllowsAndRefuseTheRest) {
    const OscInt32 integer(-7);
    EXPECT_EQ(integer.toString(), "-7");
    EXPECT_EQ(integer.toInt32(), -7);
    EXPECT_EQ(integer.toFloat32(), -7.0f);

    const OscFloat32 real(2.5f);
    EXPECT_EQ(real.toString(), "2.500000");
    EXPECT_EQ(real.toFloat32(), 2.5f);
    EXPECT_EQ(OscFloat32(std::nanf("")).toString(), "nan");
    try {
        (void)real.toInt32();
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Parameter does not convert to int32.");
    }

    const OscString text("5");
    EXPECT_EQ(text.toString(), "5");
    try {
        (void)text.toFloat32();
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Parameter does not convert to float32.");
    }
    EXPECT_THROW((void)text.toInt32(), std::runtime_error);
}

TEST(OscParamTypes, MapToAndFromTheirTagCharacters) {
    EXPECT_EQ(OscParamTypeFromChar('i'), OscParamType::Int32);
    EXPECT_EQ(OscParamTypeFromChar('f'), OscParamType::Float32);
    EXPECT_EQ(OscParamTypeFromChar('s'), OscParamType::String);
    EXPECT_EQ(OscParamTypeFromChar('b'), OscParamType::Blob);
    EXPECT_EQ(OscParamTypeFromChar('d'), OscParamType::Unknown);
    EXPECT_EQ(OscParamTypeToChar(OscParamType::Blob), 'b');
    try {
        OscParamTypeToChar(OscParamType::Unknown);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Unknown OSC Param Type has no character representation.");
    }
}

}  // namespace
}  // namespace zarn::osc
