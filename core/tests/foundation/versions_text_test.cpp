#include <gtest/gtest.h>

#include "core/Sources/common/data_vector.h"
#include "core/Sources/common/file_version.h"
#include "core/Sources/common/hex.h"
#include "core/Sources/common/string_utils.h"

namespace {

struct VersionCase {
    const char* text;
    cmn::FileVersion expected;
};

class VersionText : public testing::TestWithParam<VersionCase> {};

TEST_P(VersionText, ParsesTheLeadingNumbers) {
    EXPECT_EQ(cmn::FileVersion(std::string(GetParam().text)), GetParam().expected) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Table, VersionText,
                         testing::Values(VersionCase{"6.0", {6, 0}}, VersionCase{" 6.0", {6, 0}},
                                         VersionCase{"6.0.1", {6, 0}}, VersionCase{"6.0a", {6, 0}},
                                         VersionCase{"300.1", {44, 1}}, VersionCase{"1.2.3", {1, 2}}));

TEST(VersionText, ReportsEachErrorWithItsText) {
    auto messageOf = [](const std::string& text) -> std::string {
        try {
            cmn::FileVersion version(text);
            return "no error";
        } catch (const std::out_of_range& e) {
            return std::string("out_of_range: ") + e.what();
        } catch (const std::runtime_error& e) {
            return e.what();
        }
    };
    EXPECT_EQ(messageOf("6"), "Invalid version string");
    EXPECT_EQ(messageOf(""), "Invalid version string");
    EXPECT_EQ(messageOf("a.0"), "Error parsing version: invalid stoi argument");
    EXPECT_EQ(messageOf("1.x"), "Error parsing version: invalid stoi argument");
    EXPECT_EQ(messageOf("99999999999.0"), "out_of_range: stoi argument out of range");
}

TEST(VersionOrder, IsLexicographic) {
    EXPECT_LT((cmn::FileVersion{1, 255}), (cmn::FileVersion{2, 0}));
    EXPECT_LT((cmn::FileVersion{5, 3}), CL::NextFileVersion);
    EXPECT_GE(CL::LatestFileVersion, CL::MinimumFileVersion);
    EXPECT_EQ(cmn::FileVersion{}, (cmn::FileVersion{0, 0}));
}

struct HexCase {
    const char* text;
    std::vector<uint8_t> bytes;
};

class HexText : public testing::TestWithParam<HexCase> {};

TEST_P(HexText, PairsDigitsFromTheEnd) {
    EXPECT_EQ(convertHexToVec(GetParam().text), GetParam().bytes) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Table, HexText,
                         testing::Values(HexCase{"", {}}, HexCase{"0x", {}}, HexCase{"0X0a0B", {0x0A, 0x0B}},
                                         HexCase{"123", {0x01, 0x23}}, HexCase{"abc", {0x0A, 0xBC}},
                                         HexCase{"0xA", {0x0A}}, HexCase{"ff00", {0xFF, 0x00}}));

TEST(HexText, RefusesAPairWithoutANumber) {
    try {
        convertHexToVec("zz");
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "invalid stol argument");
    }
    EXPECT_EQ("0102"_hexvec, (std::vector<uint8_t>{1, 2}));
    EXPECT_EQ(convertHexToVecDV("0102").size(), 2u);
}

TEST(DataVector, CopiesMovesAndOrders) {
    const uint8_t raw[] = {1, 2, 0};
    zarn::core::DataVector a(raw, 2);
    zarn::core::DataVector b(raw, 3);
    EXPECT_TRUE(a < b);
    EXPECT_FALSE(b < a);
    const uint8_t two[] = {2};
    const uint8_t oneFF[] = {1, 0xFF};
    EXPECT_TRUE(zarn::core::DataVector(oneFF, 2) < zarn::core::DataVector(two, 1));

    zarn::core::DataVector copy = a;
    EXPECT_EQ(copy, a);
    EXPECT_NE(copy.data(), a.data());
    zarn::core::DataVector& alias = copy;  // a self-assignment the compiler does not see as one
    copy = alias;
    EXPECT_EQ(copy, a);
    zarn::core::DataVector moved = std::move(copy);
    EXPECT_EQ(moved, a);
    EXPECT_EQ(copy.size(), 0u);
    EXPECT_EQ(moved.end() - moved.data(), 2);
}

struct SplitCase {
    const char* text;
    int maxSplits;
    std::vector<std::string> pieces;
};

class Split : public testing::TestWithParam<SplitCase> {};

TEST_P(Split, KeepsTheRestAsTheLastPiece) {
    EXPECT_EQ(SplitString(GetParam().text, '-', GetParam().maxSplits), GetParam().pieces);
}

INSTANTIATE_TEST_SUITE_P(Table, Split,
                         testing::Values(SplitCase{"a-b-c", -1, {"a", "b", "c"}}, SplitCase{"a-b-c", 1, {"a", "b-c"}},
                                         SplitCase{"a-", -1, {"a", ""}}, SplitCase{"", -1, {""}},
                                         SplitCase{"a-b", 0, {"a-b"}}, SplitCase{"-a", -1, {"", "a"}}));

TEST(Strings, JoinAndLeadingInteger) {
    const std::vector<std::string> parts{"a", "b"};
    EXPECT_EQ(JoinStrings(parts.begin(), parts.end(), "-"), "a-b");
    EXPECT_EQ(JoinStrings(parts.end(), parts.end(), "-"), "");
    EXPECT_EQ(convertStringToInt("  12a "), 12);
    EXPECT_EQ(convertStringToInt("x"), 0);
}

}  // namespace
