// The content version: text parsing, order, text and binary forms.
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>

#include "core/Sources/changelog/zarn_version.h"

namespace {

// Checks a two-part version number, major and minor, each an unsigned 16-bit value. Text is parsed
// into it, it is ordered and incremented, and it is written as plain text, as a descriptive form
// and as four bytes.
struct TextCase {
    std::string text;
    unsigned major;
    unsigned minor;
};

TEST(ZarnVersionTest, SetWithStringReadsTheFirstTwoParts) {
    // Spaces around a number are ignored, a third part is dropped, and reading stops at the first
    // non-digit. "7." has an empty second part that reads as 0, unlike "5" in the next test, which
    // has no second part at all.
    const TextCase cases[] = {
        {" 3 . 12 ", 3, 12}, {"4.1.7", 4, 1}, {"2.10", 2, 10}, {"x.y", 0, 0}, {"7.", 7, 0}, {"1.2abc", 1, 2},
    };
    for (const auto& c : cases) {
        // Starts from 9.9 so that an expected 0 must really have been written.
        cmn::ZARNVersion version(9, 9);
        version.SetWithString(c.text);
        EXPECT_EQ(version.GetMajorVersion(), c.major) << c.text;
        EXPECT_EQ(version.GetMinorVersion(), c.minor) << c.text;
    }
}

TEST(ZarnVersionTest, SetWithStringWithoutMinorKeepsMajorAndThrows) {
    cmn::ZARNVersion version(9, 9);
    try {
        version.SetWithString("5");
        FAIL() << "no exception";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "invalid vector subscript");
    }
    // The major number is stored before the minor one is looked up, so the failed call leaves 5.9
    // and not the old 9.9.
    EXPECT_EQ(version.GetMajorVersion(), 5u);
    EXPECT_EQ(version.GetMinorVersion(), 9u);
}

TEST(ZarnVersionTest, OrdersNumericallyMajorFirst) {
    // Compared as numbers: as text, "2.10" would sort before "2.9".
    EXPECT_GT(cmn::ZARNVersion(2, 10), cmn::ZARNVersion(2, 9));
    EXPECT_LT(cmn::ZARNVersion(1, 65535), cmn::ZARNVersion(2, 0));
    EXPECT_EQ(cmn::ZARNVersion("2.10"), cmn::ZARNVersion(2, 10));
    EXPECT_NE(cmn::ZARNVersion(2, 1), cmn::ZARNVersion(1, 2));
    EXPECT_GE(cmn::ZARNVersion(3, 0), cmn::ZARNVersion(3, 0));
}

TEST(ZarnVersionTest, TextForms) {
    EXPECT_EQ(cmn::ZARNVersion(2, 10).GetAsString(), "2.10");
    EXPECT_EQ(cmn::ZARNVersion(65535, 0).GetAsString(), "65535.0");
    std::ostringstream written;
    cmn::ZARNVersion(1, 2).WriteString(written);
    EXPECT_EQ(written.str(), "ZARNVersion(1, 2)");
    std::ostringstream streamed;
    streamed << cmn::ZARNVersion(300, 4);
    EXPECT_EQ(streamed.str(), "ZARNVersion(300, 4)");
}

TEST(ZarnVersionTest, IncrementsWrapLikeU16) {
    cmn::ZARNVersion version(65535, 65535);
    // The minor number wraps to 0 without carrying into the major one.
    version.IncrementMinorVersion();
    EXPECT_EQ(version, cmn::ZARNVersion(65535, 0));
    version.IncrementMajorVersion();
    EXPECT_EQ(version, cmn::ZARNVersion(0, 0));
}

TEST(ZarnVersionTest, BinaryFormIsTwoLittleEndianU16) {
    std::ostringstream out;
    cmn::ZARNVersion(0x0102, 0xA0B0).WriteBinary(out, cmn::FileVersion(6, 0));
    // Low byte first: 0x0102 becomes 02 01 and 0xA0B0 becomes B0 A0.
    EXPECT_EQ(out.str(), std::string("\x02\x01\xB0\xA0", 4));
    std::istringstream in(out.str());
    // Read with file version 1.1 although written with 6.0: the layout is the same for both.
    EXPECT_EQ(cmn::ZARNVersion(in, cmn::FileVersion(1, 1)), cmn::ZARNVersion(0x0102, 0xA0B0));
}

}  // namespace
