#include <gtest/gtest.h>

#include <algorithm>
#include <iomanip>
#include <sstream>

#include "kit/cout_buffer.h"
#include "kit/format.h"
#include "kit/strings.h"

namespace {

TEST(KitFormat, BehavesLikePrintf) {
    EXPECT_EQ(kit::format("%#X", 0x58), "0X58");
    EXPECT_EQ(kit::format("%s at %u", "SongLog", 7u), "SongLog at 7");
    EXPECT_EQ(kit::format(std::string("%d/%i"), -3, 4), "-3/4");
    const std::string longText(5000, 'x');
    EXPECT_EQ(kit::format("%s!", longText.c_str()).size(), 5001u);
}

struct NumberCase {
    const char* text;
    bool isInteger;
    bool isFloat;
};

class KitNumberText : public testing::TestWithParam<NumberCase> {};

TEST_P(KitNumberText, RecognisesWholeNumbers) {
    const auto& c = GetParam();
    EXPECT_EQ(kit::StringIsInteger(c.text), c.isInteger) << c.text;
    EXPECT_EQ(kit::StringIsFloat(c.text), c.isFloat) << c.text;
}

INSTANTIATE_TEST_SUITE_P(Table, KitNumberText,
                         testing::Values(NumberCase{"12", true, true}, NumberCase{"-7", true, true},
                                         NumberCase{"+0", true, true}, NumberCase{"2.5", false, true},
                                         NumberCase{".5", false, true}, NumberCase{"3.", false, true},
                                         NumberCase{"1e3", false, true}, NumberCase{"", false, false},
                                         NumberCase{"-", false, false}, NumberCase{".", false, false},
                                         NumberCase{" 1", false, false}, NumberCase{"1 ", false, false},
                                         NumberCase{"inf", false, false}, NumberCase{"nan", false, false},
                                         NumberCase{"12a", false, false}, NumberCase{"1e", false, false}));

TEST(KitStrings, CaseAndJoin) {
    EXPECT_EQ(kit::to_lower("AbC-\xC4"), "abc-\xC4");
    EXPECT_EQ(kit::to_upper("abc-1"), "ABC-1");
    EXPECT_EQ(kit::JoinString({"a", "b", "c"}, ", "), "a, b, c");
    EXPECT_EQ(kit::JoinString({}, ", "), "");
}

struct OrderCase {
    const char* a;
    const char* b;
    int expected;  // sign of Compare(a, b)
};

class KitNumericOrder : public testing::TestWithParam<OrderCase> {};

TEST_P(KitNumericOrder, OrdersSongNumbersByValue) {
    const auto& c = GetParam();
    const kit::NumericStringCompare less;
    EXPECT_EQ(less(c.a, c.b), c.expected < 0) << c.a << " vs " << c.b;
    EXPECT_EQ(less(c.b, c.a), c.expected > 0) << c.b << " vs " << c.a;
}

INSTANTIATE_TEST_SUITE_P(Table, KitNumericOrder,
                         testing::Values(OrderCase{"2", "10", -1}, OrderCase{"02", "2", 0},
                                         OrderCase{"12", "12A", -1}, OrderCase{"2b", "2B", 1},
                                         OrderCase{"1a", "1b", -1}, OrderCase{"9", "123456789012345678901234", -1},
                                         OrderCase{"", "0", -1}, OrderCase{"a10", "a9", 1},
                                         OrderCase{"\xFF", "a", 1}));

TEST(KitNumericOrder, SortsAShowsSongList) {
    std::vector<std::string> songs{"10", "2", "1a", "1", "12A", "12"};
    std::sort(songs.begin(), songs.end(), kit::NumericStringCompare());
    EXPECT_EQ(songs, (std::vector<std::string>{"1", "1a", "2", "10", "12", "12A"}));
}

TEST(KitCoutBuffer, WritesWhatAnOstreamWritesLineByLine) {
    std::ostringstream expected;
    expected << "event " << 42 << ' ' << std::hex << std::showbase << 255 << std::dec << " " << 2.5 << "\n";
    std::ostringstream target;
    {
        kit::CoutBuffer buffer(target);
        buffer << "event " << 42 << ' ' << std::hex << std::showbase << 255 << std::dec << " " << 2.5;
        EXPECT_EQ(target.str(), "") << "nothing goes out before the end of the line";
        buffer << kit::endl;
    }
    EXPECT_EQ(target.str(), expected.str());
}

}  // namespace
