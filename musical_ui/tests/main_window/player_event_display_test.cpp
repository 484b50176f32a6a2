/*
 * Feeds fixed inputs to three conversions behind the player's event display and compares every
 * field of the results. One turns a flow control's text and number into a label, value and colour,
 * one cuts a bar-and-beat text in two, and one unpacks a learned MIDI command from a single
 * integer. Each case is independent and needs no window or player.
 */
#include "musical_ui/controllers/Sources/player_event_display.h"

#include <gtest/gtest.h>

namespace zarn::qt {
namespace {

// The shown value is a QVariant because a cell holds either a number or, when blank, an empty
// string.
struct FlowCase {
    const char* text;
    int value;
    const char* label;
    QVariant shownValue;
    const char* color;
};

class FlowControlCellTest : public ::testing::TestWithParam<FlowCase> {};

TEST_P(FlowControlCellTest, LabelValueAndColour) {
    const FlowCase& c = GetParam();
    const FlowControlCell cell = FormatFlowControl(QString::fromUtf8(c.text), c.value);
    EXPECT_EQ(cell.label, QString::fromUtf8(c.label));
    EXPECT_EQ(cell.value, c.shownValue);
    EXPECT_EQ(cell.backgroundColor, QString::fromUtf8(c.color));
}

// Zero blanks the value, but a negative such as -2 is shown. ClearPickupBeat and empty text blank
// label and value alike, while an unlisted word such as Attacca keeps both and only falls back to
// #333.
INSTANTIATE_TEST_SUITE_P(
    Cases, FlowControlCellTest,
    ::testing::Values(FlowCase{"Vamp", 3, "Vamp", QVariant(3), "#00BFFF"},
                      FlowCase{"Repeat", 0, "Repeat", QVariant(QString()), "#DAA520"},
                      FlowCase{"ClearPickupBeat", 5, "", QVariant(QString()), "#333"},
                      FlowCase{"", 4, "", QVariant(QString()), "#333"},
                      FlowCase{"Skip", 1, "Skip", QVariant(1), "#6e3493"},
                      FlowCase{"Caesura", -2, "Caesura", QVariant(-2), "#DC143C"},
                      // The first word of the search order wins, whatever its place.
                      FlowCase{"Vamp in Skip", 2, "Vamp in Skip", QVariant(2), "#6e3493"},
                      FlowCase{"REPEAT 2", 2, "REPEAT 2", QVariant(2), "#DAA520"},
                      FlowCase{"Attacca", 1, "Attacca", QVariant(1), "#333"}));

struct BarBeatCase {
    const char* text;
    const char* measure;
    const char* beat;
};

class BarBeatTest : public ::testing::TestWithParam<BarBeatCase> {};

// The cut goes by position, not by the bar sign: "0005A|01" gives "0005" and "01", and a text as
// short as "12" comes back whole in both parts.
TEST_P(BarBeatTest, MeasureIsTheFirstFourBeatTheLastTwo) {
    const BarBeat parts = SplitBarBeat(QString::fromUtf8(GetParam().text));
    EXPECT_EQ(parts.measure, QString::fromUtf8(GetParam().measure));
    EXPECT_EQ(parts.beat, QString::fromUtf8(GetParam().beat));
}

INSTANTIATE_TEST_SUITE_P(Cases, BarBeatTest,
                         ::testing::Values(BarBeatCase{"0012|03", "0012", "03"}, BarBeatCase{"12", "12", "12"},
                                           BarBeatCase{"7", "7", "7"}, BarBeatCase{"", "", ""},
                                           BarBeatCase{"0005A|01", "0005", "01"}));

// The command sits above bit 16, the status byte in bits 8 to 15 and the note in the low byte. The
// status byte is split again: 0x9F gives status 0x90 and channel 15, counted from 0.
TEST(LearnedMidiCommandTest, UnpacksCommandStatusChannelAndNote) {
    const LearnedMidiCommand control = UnpackLearnedMidiCommand((2 << 16) | (0xB0 << 8) | 90);
    EXPECT_EQ(control.commandId, 2);
    EXPECT_EQ(control.midiStatus, 0xB0);
    EXPECT_EQ(control.channel, 0);
    EXPECT_EQ(control.note, 90);
    const LearnedMidiCommand note = UnpackLearnedMidiCommand((5 << 16) | (0x9F << 8) | 60);
    EXPECT_EQ(note.commandId, 5);
    EXPECT_EQ(note.midiStatus, 0x90);
    EXPECT_EQ(note.channel, 15);
    EXPECT_EQ(note.note, 60);
}

}  // namespace
}  // namespace zarn::qt
