#include <gtest/gtest.h>

#include <sstream>

#include "core/Sources/common/binary_io.h"
#include "core/Sources/common/exceptions.h"
#include "core/Sources/common/file_header.h"
#include "core/Sources/common/file_version.h"
#include "tests/support/hex_bytes.h"

namespace {

using zarn::test::HexToString;

TEST(String8, WritesTheLengthByteThenTheText) {
    std::ostringstream out;
    WriteString8(out, std::string(255, 'a'));
    EXPECT_EQ(out.str(), "\xFF" + std::string(255, 'a'));
}

TEST(String8, RefusesLongTextsAndWritesNothing) {
    std::ostringstream out;
    try {
        WriteString8(out, std::string(256, 'a'));
        FAIL() << "a 256-byte text was accepted";
    } catch (const std::length_error& e) {
        EXPECT_STREQ(e.what(), "String length is limited to 256 characters");
    }
    EXPECT_TRUE(out.str().empty());
}

TEST(String8, RoundTripsAndPadsATruncatedRead) {
    std::stringstream stream;
    WriteString8(stream, "Overture");
    WriteString8(stream, "");
    EXPECT_EQ(ReadString8(stream), "Overture");
    EXPECT_EQ(ReadString8(stream), "");

    std::istringstream truncated(HexToString("05 41 42"));
    EXPECT_EQ(ReadString8(truncated), std::string("AB\0\0\0", 5));
    EXPECT_TRUE(truncated.fail());

    std::istringstream empty("");
    EXPECT_THROW(ReadString8(empty), std::length_error);
}

TEST(Integers, AreRawLittleEndian) {
    std::ostringstream out;
    WriteUInt16(out, 0x1234);
    WriteUInt32(out, 0xA1B2C3D4);
    EXPECT_EQ(out.str(), HexToString("34 12 D4 C3 B2 A1"));
    std::istringstream in(out.str());
    EXPECT_EQ(ReadUInt16(in), 0x1234);
    EXPECT_EQ(ReadUInt32(in), 0xA1B2C3D4u);
}

TEST(BytesLeft, BoundsCountsBeforeAllocation) {
    std::istringstream in(std::string(10, 'x'));
    in.ignore(3);
    EXPECT_EQ(zarn::BytesLeft(in), 7u);
    EXPECT_EQ(in.tellg(), 3) << "the read position is kept";
}

struct HeaderCase {
    const char* header;
    bool passes;  // with minimum 1.1 and next 7.0
    cmn::FileVersion version;
};

class ChangeLogHeader : public testing::TestWithParam<HeaderCase> {};

TEST_P(ChangeLogHeader, ChecksTheRangeAndReportsTheVersion) {
    const auto& c = GetParam();
    std::istringstream in(HexToString(c.header));
    cmn::FileVersion version;
    EXPECT_EQ(cmn::CheckFileHeader(in, "ZARN", "CHLG", CL::MinimumFileVersion, CL::NextFileVersion, version), c.passes);
    EXPECT_EQ(version, c.version);
    EXPECT_EQ(in.tellg(), 10);
}

// "ZARN" "CHLG" major minor
INSTANTIATE_TEST_SUITE_P(Table, ChangeLogHeader,
                         testing::Values(HeaderCase{"5A41524E 43484C47 05 03", true, {5, 3}},
                                         HeaderCase{"5A41524E 43484C47 01 01", true, {1, 1}},
                                         HeaderCase{"5A41524E 43484C47 01 00", false, {1, 0}},
                                         HeaderCase{"5A41524E 43484C47 07 00", false, {7, 0}},
                                         HeaderCase{"5A41524E 43484C47 06 FF", true, {6, 255}}));

TEST(FileHeader, CurrentCheckIncludesTheLatest) {
    std::istringstream in(HexToString("5A41524E 43484C47 07 00"));
    cmn::FileVersion version;
    EXPECT_TRUE(cmn::CheckFileHeaderCurrent(in, "ZARN", "CHLG", {1, 1}, {7, 0}, version));
}

TEST(FileHeader, WrongMagicOrTagIsAFileHeaderError) {
    cmn::FileVersion version;
    std::istringstream wrongMagic(HexToString("41424344 43484C47 05 03"));  // "ABCD"
    try {
        cmn::CheckFileHeader(wrongMagic, "ZARN", "CHLG", {1, 1}, {7, 0}, version);
        FAIL();
    } catch (const cmn::FileHeaderError& e) {
        EXPECT_STREQ(e.what(), "Not a valid ZARN file.");
    }
    std::istringstream wrongTag(HexToString("5A41524E 53444154 02 00"));  // "SDAT"
    EXPECT_THROW(
        {
            try {
                cmn::CheckFileHeader(wrongTag, "ZARN", "CHLG", {1, 1}, {7, 0}, version);
            } catch (const cmn::ZARNException& e) {
                EXPECT_STREQ(e.what(), "Not a valid CHLG file.");
                throw;
            }
        },
        cmn::FileHeaderError);
}

TEST(FileHeader, SniffersNeverThrow) {
    std::istringstream otherMagic(HexToString("41424344 43484C47 05 03"));
    EXPECT_EQ(cmn::get_logdata_version(otherMagic), (cmn::FileVersion{5, 3})) << "the log sniffer ignores the magic";
    std::istringstream showData(HexToString("5A41524E 53444154 02 00"));
    EXPECT_EQ(cmn::get_showdata_version(showData), (cmn::FileVersion{2, 0}));
    std::istringstream notShowData(HexToString("41424344 53444154 02 00"));
    EXPECT_EQ(cmn::get_showdata_version(notShowData), cmn::FileVersion{});
    std::istringstream shortFile("ZA");
    EXPECT_EQ(cmn::get_logdata_version(shortFile), cmn::FileVersion{});
}

TEST(ZarnFileHeader, KeepsFourCharacterFields) {
    cmn::ZARNFileHeader header("ZARNX", "CHLG", 6, 0);
    EXPECT_EQ(header.GetVendorId(), "ZARN");
    EXPECT_EQ(header.GetFileType(), "CHLG");
    EXPECT_EQ(header.GetFileVersion(), (cmn::FileVersion{6, 0}));
}

}  // namespace
