// FluidSynth gives every output port 16 channels of its own: a message on
// port P, channel C plays on the synthesizer's channel 16 P + C, and channel
// 10 of every port is a drum kit. Judged by rendering: what a port plays
// sounds exactly as the same messages on port 1 of a synthesizer of its own.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "midi/Sources/fluidsynth/fluid_synth_sink.h"
#include "midi/Sources/platform/synth_choice.h"
#include "midi/tests/midi_output/fluid_render.h"

namespace {

using midi_platform::FluidSynthOptions;
using midi_platform::FluidSynthSink;
using namespace wav_test;

// The samples of a render of that many ports.
std::vector<std::int16_t> Render(unsigned ports, const std::vector<PortWords>& blocks) {
    FluidSynthOptions options;
    options.ports = ports;
    return RenderBlocks(options, blocks).samples;
}

bool Silent(const std::vector<std::int16_t>& samples) {
    for (std::int16_t s : samples) {
        if (s > 2 || s < -2) return false;  // dither
    }
    return true;
}

TEST(FluidSynthPorts, EachPortPlaysItsOwnSixteenChannels) {
    ASSERT_TRUE(std::filesystem::is_regular_file(FluidSynthOptions::kDefaultSoundFont));
    const std::uint32_t organOn1 = 0x0013C0;  // program 19 (Church Organ), channel 1
    const std::uint32_t pianoOn1 = 0x0000C0;
    const std::uint32_t noteOn1 = 0x643C90;
    const std::uint32_t snareOn10 = 0x642699;  // key 38 on channel 10
    const struct {
        const char* name;
        unsigned ports;
        std::vector<PortWords> blocks;
        std::vector<PortWords> alone;  // on a synthesizer of one port
    } cases[] = {
        {"port 2's program leaves port 1's channel 1 as it is", 2,
         {{1, {organOn1}}, {0, {pianoOn1, noteOn1}}}, {{0, {pianoOn1, noteOn1}}}},
        {"port 2's channel 1 plays its own program", 2,
         {{0, {pianoOn1}}, {1, {organOn1, noteOn1}}}, {{0, {organOn1, noteOn1}}}},
        {"channel 10 of port 2 is a drum kit", 2, {{1, {snareOn10}}}, {{0, {snareOn10}}}},
        {"channel 10 of port 4 is a drum kit", 4, {{3, {snareOn10}}}, {{0, {snareOn10}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto rendered = Render(c.ports, c.blocks);
        const auto alone = Render(1, c.alone);
        ASSERT_FALSE(Silent(alone));
        EXPECT_TRUE(rendered == alone);
    }
}

TEST(FluidSynthPorts, APortPastTheSynthesizersPlaysNothing) {
    EXPECT_TRUE(Silent(Render(1, {{1, {0x0000C0, 0x643C90}}})));
    EXPECT_FALSE(Silent(Render(2, {{1, {0x0000C0, 0x643C90}}})));
}

// The sequencer that opens the sink says how many ports it has.
TEST(FluidSynthPorts, AWavSinkOpenedForASequencerTakesItsPorts) {
    zarn::test::TempDir dir;
    clock_test::InstalledClock clock;
    midi_platform::ScopedSynthSinkFactory render(midi_platform::FluidSynthWavFactory(dir.file("render.wav")));
    std::vector<std::int16_t> samples;
    {
        auto sink = midi_platform::OpenSynthSink(2);
        Sender sender(*sink);
        EXPECT_EQ(sender.Send({0x642699}, 1), 0);
        clock->Advance(500 * clock_test::kMs);
        dynamic_cast<FluidSynthSink&>(*sink).Finish();
    }
    EXPECT_EQ(midi_platform::OpeningSinkPorts(), 1u) << "only while it opens";
    EXPECT_TRUE(ReadWav(dir.file("render.wav")).samples == Render(1, {{0, {0x642699}}}));
}

}  // namespace
