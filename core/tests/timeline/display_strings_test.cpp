// The display texts of timeline values and caesuras.
#include <gtest/gtest.h>

#include <string>

#include "core/Sources/timeline/display_strings.h"

namespace {

// Padding works on text, not on numbers: the bar is filled with zeros on the left to four
// characters and the beat to two. That is why "7a" gives "007a", -1 gives "00-1" and an empty bar
// gives "0000".
TEST(DisplayStrings, BarsAndBeats) {
    const struct {
        TL::BarsBeats position;
        const char* text;
        const char* bar;
    } cases[] = {
        {TL::BarsBeats(0, 12, 3), "0012|03", "0012"},
        {TL::BarsBeats(0, "12345", 123), "12345|123", "12345"},  // longer parts are written whole
        {TL::BarsBeats(0, "7a", 10), "007a|10", "007a"},
        {TL::BarsBeats(0, 1, 1), "0001|01", "0001"},
        {TL::BarsBeats(0, "", 0), "0000|00", "0000"},
        {TL::BarsBeats(0, -1, 4294967295u), "00-1|4294967295", "00-1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(as_string(c.position), c.text);
        EXPECT_EQ(bar_number_only(c.position), c.bar);
    }
}

TEST(DisplayStrings, Values) {
    // A tempo is stored as microseconds per quarter note: 60,000,000 / 500,000 = 120.
    const TL::Tempo tempo(0, 500000);
    EXPECT_EQ(as_string(tempo), "120.00");
    // With a meter, the beat is its click: 36 clocks against 24 per quarter gives 120 x 24 / 36 =
    // 80.
    EXPECT_EQ(as_string(tempo, TL::Meter(0, 6, 8, 36, 8)), "80.00");
    EXPECT_EQ(as_string(tempo, TL::Meter(0, 4, 4, 24, 8)), "120.00");
    EXPECT_EQ(as_string(TL::Tempo(0, 428571)), "140.00");  // 140.0001...
    EXPECT_EQ(as_string(TL::Tempo(0, 600000)), "100.00");
    EXPECT_EQ(as_string(TL::Tempo(0, 700000)), "85.71");
    EXPECT_EQ(as_string(TL::Meter(0, 6, 8, 36, 8)), "6/8");
    EXPECT_EQ(as_string(TL::Meter(0, 12, 16, 18, 8)), "12/16");
    EXPECT_EQ(as_string(CL::Caesura()), "//");
    EXPECT_EQ(as_string(CL::Caesura(1920, "12.caesura.1", 0)), "//");
    EXPECT_EQ(as_string(TL::Key(0, -3, 0)), "Eb Major");
    EXPECT_EQ(as_string(TL::Key(0, 3, 1)), "F# Minor");
    // Mode 2 is neither major nor minor, so the text is empty.
    EXPECT_EQ(as_string(TL::Key(0, 3, 2)), "");
}

}  // namespace
