// MIDI byte streams to short messages: what reaches an input callback.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "midi/Sources/midi_message.h"
#include "tests/support/midi/midi_test_support.h"
#include "midi/Sources/platform/midi_byte_parser.h"
#include "tests/support/hex_bytes.h"

namespace {

using midi_platform::MidiByteParser;

// Feeds the whole hex string in one call and returns the messages in the order the parser hands
// them out. The parser comes in by reference because a half-finished message and the running
// status stay in it between calls, so a caller can split one message over two strings.
std::vector<MIDIMessage> Parse(MidiByteParser& parser, const std::string& hex) {
    const auto bytes = zarn::test::HexToBytes(hex);
    std::vector<MIDIMessage> out;
    parser.Feed(bytes.data(), bytes.size(),
                [&](std::uint8_t s, std::uint8_t d1, std::uint8_t d2) { out.push_back({s, d1, d2}); });
    return out;
}

struct ParseCase {
    const char* label;
    const char* bytes;
    std::vector<MIDIMessage> expected;
};

// Messages with one data byte carry 0 in the third place. In "B0 F8 07 FE 64" the two real time
// bytes come out first, since the control change is complete only at 64.
const ParseCase kCases[] = {
    {"note on", "90 3C 64", {{0x90, 0x3C, 0x64}}},
    {"running status", "90 3C 64 3E 00 40 7F", {{0x90, 0x3C, 0x64}, {0x90, 0x3E, 0x00}, {0x90, 0x40, 0x7F}}},
    {"program change has one data byte", "C5 07 08", {{0xC5, 0x07, 0}, {0xC5, 0x08, 0}}},
    {"channel pressure has one data byte", "D0 40", {{0xD0, 0x40, 0}}},
    {"real time inside a message", "B0 F8 07 FE 64", {{0xF8, 0, 0}, {0xFE, 0, 0}, {0xB0, 0x07, 0x64}}},
    {"system exclusive is dropped", "F0 7F 7F 02 11 01 31 F7 80 3C 40", {{0x80, 0x3C, 0x40}}},
    {"real time inside system exclusive", "F0 43 F8 12 F7", {{0xF8, 0, 0}}},
    {"system exclusive ended by a status", "F0 01 02 B1 07 10", {{0xB1, 0x07, 0x10}}},
    {"no running status after system exclusive", "90 3C 64 F0 01 F7 3C 00", {{0x90, 0x3C, 0x64}}},
    {"data without status", "3C 64 E0 00 40", {{0xE0, 0x00, 0x40}}},
    {"song position has two data bytes", "F2 10 20", {{0xF2, 0x10, 0x20}}},
    {"system common ends running status", "90 3C 64 F3 05 3C 64", {{0x90, 0x3C, 0x64}, {0xF3, 0x05, 0}}},
    {"tune request", "F6", {{0xF6, 0, 0}}},
    {"undefined system bytes", "F4 01 F5 02", {}},
    {"stray end of exclusive", "F7 90 01 02", {{0x90, 0x01, 0x02}}},
};

TEST(MidiByteParser, TurnsStreamsIntoShortMessages) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.label);
        // A new parser for each case, so that a running status left by one cannot complete the
        // bare data bytes that open another.
        MidiByteParser parser;
        EXPECT_EQ(Parse(parser, c.bytes), c.expected);
    }
}

TEST(MidiByteParser, JoinsMessagesSplitAcrossFeeds) {
    MidiByteParser parser;
    EXPECT_TRUE(Parse(parser, "90 3C").empty());
    // 64 ends the note begun in the feed before; 3E opens the next one under the running status 90
    // and waits for 7F.
    EXPECT_EQ(Parse(parser, "64 3E"), (std::vector<MIDIMessage>{{0x90, 0x3C, 0x64}}));
    EXPECT_EQ(Parse(parser, "7F"), (std::vector<MIDIMessage>{{0x90, 0x3E, 0x7F}}));
    // Without the reset, 3C 64 would come out as another note-on under the status 90.
    parser.Reset();
    EXPECT_TRUE(Parse(parser, "3C 64").empty());
}

}  // namespace
