// Messages the output sends at once, outside the ring.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "midi/tests/midi_output/output_fixture.h"

namespace {

using output_test::OutputRig;

struct Block {
    unsigned port;
    std::vector<std::uint32_t> words;
    bool operator==(const Block&) const = default;
};

void PrintTo(const Block& b, std::ostream* out) {
    *out << "port " << b.port << ":";
    for (auto w : b.words) *out << " " << std::hex << w << std::dec;
}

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
    std::vector<Block> expected;
};

// Port 0 keeps the track's channel; the other ports play on channel 16.
TEST(MidiOutputInjected, SendsEachMessageToItsTracksPortAtOnce) {
    const InjectCase cases[] = {
        {"volume on port 2", [](MidiOutput& o) { o.SetTrackVolume(0x23, 100); }, {{2, {0x006407BF}}}},
        {"pan on port 0", [](MidiOutput& o) { o.SetTrackPan(0x05, 64); }, {{0, {0x00400AB5}}}},
        {"program on port 1", [](MidiOutput& o) { o.SetTrackProgramId(0x12, 5); }, {{1, {0x000005CF}}}},
        {"all notes off: two sends", [](MidiOutput& o) { o.SendAllNotesOff(0x23); },
         {{2, {0x00007BBF}}, {2, {0x000079BF}}}},
        {"volumes in one send",
         [](MidiOutput& o) {
             o.SetAllTracksVolume({{0x01, 10}, {0x02, 11}, {0x23, 20}});
         },
         {{0, {0x000A07B1, 0x000B07B2}}, {2, {0x001407BF}}}},
        {"pans in one send", [](MidiOutput& o) { o.SetAllTracksPan({{0x10, 1}, {0x00, 2}}); },
         {{0, {0x00020AB0}}, {1, {0x00010ABF}}}},
        {"programs in one send", [](MidiOutput& o) { o.SetAllTracksProgramId({{0x03, 40}, {0x21, 41}}); },
         {{0, {0x000028C3}}, {2, {0x000029CF}}}},
        // A key's port beyond the ports must not wrap round to port 0.
        {"port 256 is not port 0", [](MidiOutput& o) { o.SetTrackVolume(0x1003, 1); }, {}},
        {"port 3 of 3 ports", [](MidiOutput& o) { o.SetTrackVolume(0x30, 1); }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clock_test::ConsoleCapture console;
        OutputRig rig;
        c.send(rig.output());
        EXPECT_EQ(Blocks(rig), c.expected);
    }
}

TEST(MidiOutputInjected, SilencingBuffersGoToPortZero) {
    OutputRig rig;
    rig.output().AllCCsOff();
    const auto blocks = Blocks(rig);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].port, 0u);
    ASSERT_EQ(blocks[0].words.size(), 16u);
    EXPECT_EQ(blocks[0].words[15], 0x000079BFu);
    rig.output().AllNotesOff();
    EXPECT_EQ(Blocks(rig).at(1).words.size(), 32u);
}

}  // namespace
