// Messages the output sends at once, outside the ring.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "midi/tests/midi_output/output_fixture.h"

namespace {

using output_test::OutputRig;

// What one send carried, without its times. The defaulted comparison takes in the port and the
// words in their order.
struct Block {
    unsigned port;
    std::vector<std::uint32_t> words;
    bool operator==(const Block&) const = default;
};

// GoogleTest finds this by the argument's type and uses it to print blocks when a comparison
// fails. Words are in hex; the stream goes back to decimal so that the next port reads normally.
void PrintTo(const Block& b, std::ostream* out) {
    *out << "port " << b.port << ":";
    for (auto w : b.words) *out << " " << std::hex << w << std::dec;
}

// Lists what the loopback sink has received since the rig was built. Reading does not clear it, so
// a second call returns the earlier blocks again, followed by the new ones.
std::vector<Block> Blocks(OutputRig& rig) {
    std::vector<Block> blocks;
    for (const auto& sent : rig.loopback().SentBlocks()) {
        Block block{sent.port, {}};
        for (const auto& record : sent.records) block.words.push_back(record.event);
        blocks.push_back(block);
    }
    return blocks;
}

struct InjectCase {
    const char* name;
    std::function<void(MidiOutput&)> send;
    // Empty where nothing may be sent.
    std::vector<Block> expected;
};

// Every port keeps the track's channel.
TEST(MidiOutputInjected, SendsEachMessageToItsTracksPortAtOnce) {
    // A track's key holds the port above the low four bits and the channel in them: 0x23 is port
    // 2, channel nibble 3. Volume 100 there becomes 0x006407B3: status 0xB3, controller 7, value
    // 0x64. Key 0x1003 gives port 256, which cut to 8 bits would be 0.
    const InjectCase cases[] = {
        {"volume on port 2", [](MidiOutput& o) { o.SetTrackVolume(0x23, 100); }, {{2, {0x006407B3}}}},
        {"pan on port 0", [](MidiOutput& o) { o.SetTrackPan(0x05, 64); }, {{0, {0x00400AB5}}}},
        {"program on port 1", [](MidiOutput& o) { o.SetTrackProgramId(0x12, 5); }, {{1, {0x000005C2}}}},
        {"all notes off: two sends", [](MidiOutput& o) { o.SendAllNotesOff(0x23); },
         {{2, {0x00007BB3}}, {2, {0x000079B3}}}},
        {"volumes in one send",
         [](MidiOutput& o) {
             // The first two keys share port 0 and travel in one block; 0x23 needs a block of its
             // own for port 2.
             o.SetAllTracksVolume({{0x01, 10}, {0x02, 11}, {0x23, 20}});
         },
         {{0, {0x000A07B1, 0x000B07B2}}, {2, {0x001407B3}}}},
        {"pans in one send", [](MidiOutput& o) { o.SetAllTracksPan({{0x10, 1}, {0x00, 2}}); },
         {{0, {0x00020AB0}}, {1, {0x00010AB0}}}},
        {"programs in one send", [](MidiOutput& o) { o.SetAllTracksProgramId({{0x03, 40}, {0x21, 41}}); },
         {{0, {0x000028C3}}, {2, {0x000029C1}}}},
        // A key's port beyond the ports must not wrap round to port 0.
        {"port 256 is not port 0", [](MidiOutput& o) { o.SetTrackVolume(0x1003, 1); }, {}},
        {"port 3 of 3 ports", [](MidiOutput& o) { o.SetTrackVolume(0x30, 1); }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clock_test::ConsoleCapture console;
        // A new rig for each case starts with no sent blocks.
        OutputRig rig;
        c.send(rig.output());
        EXPECT_EQ(Blocks(rig), c.expected);
    }
}

// Each port has 16 channels of its own, and each is silenced.
TEST(MidiOutputInjected, SilencingBuffersGoToEveryPort) {
    OutputRig rig;
    rig.output().AllCCsOff();
    const auto blocks = Blocks(rig);
    ASSERT_EQ(blocks.size(), 3u);
    for (unsigned port = 0; port < 3; ++port) {
        EXPECT_EQ(blocks[port].port, port);
        ASSERT_EQ(blocks[port].words.size(), 16u);
        // The last word is for the last channel: status 0xBF with controller 0x79, which resets
        // the controllers.
        EXPECT_EQ(blocks[port].words[15], 0x000079BFu);
    }
    rig.output().AllNotesOff();
    const auto all = Blocks(rig);
    ASSERT_EQ(all.size(), 6u);
    // The first three blocks are those of AllCCsOff. The new ones hold 32 words, two for each of
    // the port's 16 channels.
    for (size_t i = 3; i < 6; ++i) EXPECT_EQ(all[i].words.size(), 32u);
}

}  // namespace
