#pragma once
// A FluidSynth render to a WAV file in a test: blocks of messages, each on
// its output port, sent at the start, then half a second of music and the
// tail, read back.
#include <cstdint>
#include <string>
#include <vector>

#include "midi/Sources/fluidsynth/fluid_synth_sink.h"
#include "midi/tests/midi_output/output_fixture.h"
#include "midi/tests/midi_output/wav_fixture.h"
#include "tests/support/temp_dir.h"

namespace wav_test {

struct PortWords {
    std::uint8_t port;
    std::vector<std::uint32_t> words;
};

inline Wav RenderBlocks(const midi_platform::FluidSynthOptions& options, const std::vector<PortWords>& blocks) {
    zarn::test::TempDir dir;
    const std::string path = dir.file("render.wav");
    clock_test::InstalledClock clock;
    {
        auto sink = midi_platform::FluidSynthSink::OpenWav(path, options);
        Sender sender(*sink);
        for (const PortWords& block : blocks) EXPECT_EQ(sender.Send(block.words, block.port), 0);
        clock->Advance(500 * clock_test::kMs);
        sink->Finish();
    }
    return ReadWav(path);
}

}  // namespace wav_test
