#pragma once
// The FluidSynth sink's insides, shared by its live outputs: FluidSynth's
// own drivers (fluid_synth_sink.cpp) and JACK (fluid_synth_jack.cpp).
#include <fluidsynth.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "midi/Sources/fluidsynth/fluid_synth_sink.h"
#include "midi/Sources/fluidsynth/stem_layout.h"
#include "midi/Sources/fluidsynth/timed_events.h"
#include "midi/Sources/fluidsynth/wav_file_writer.h"

namespace midi_platform {

struct FluidSynthSink::Fluid {
    ~Fluid() {
        // Our own live output's thread plays from this synthesizer: it stops first.
        output.reset();
        if (driver) delete_fluid_audio_driver(driver);
        if (synth) delete_fluid_synth(synth);
        if (settings) delete_fluid_settings(settings);
    }
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    fluid_audio_driver_t* driver = nullptr;
    // A live output of ours (JACK) instead of a FluidSynth driver.
    std::shared_ptr<void> output;
    // While that output cannot play: what is sent is let go unplayed.
    std::atomic<bool> outputDown{false};
    double defaultGain = 0.2;
    unsigned ports = 1;
    // Where each port's channel plays, and the stems it is split into (null: one mix).
    std::unique_ptr<StemChannels> channels;
    std::shared_ptr<const StemLayout> stems;
    std::uint32_t sampleRate = kWavSampleRate;
    // What was sent and plays later. Live, the audio thread plays it.
    std::mutex eventsMutex;
    TimedEvents events;
    // Live only: the next frame the audio thread renders, and its scratch.
    std::atomic<std::uint64_t> liveFrame{0};
    std::vector<std::pair<std::uint64_t, TimedEvent>> due;
    // A render only.
    std::unique_ptr<WavFileWriter> wav;
    std::int64_t startNs = 0;
    std::uint64_t renderedFrames = 0;
    std::vector<std::int16_t> chunk;
    // With a mix-in: the synthesizer's float output, mixed before conversion.
    std::vector<float> left;
    std::vector<float> right;
    // A stems render: a file per stem, then reverb and chorus; their float
    // buffers, a pair per file.
    std::vector<std::unique_ptr<WavFileWriter>> stemWavs;
    std::vector<std::vector<float>> stemBuffers;
};

namespace fluid_detail {

// Events one audio period may play without the audio thread allocating.
inline constexpr std::size_t kLiveDueReserve = 4096;

// Settings, synthesizer and SoundFont; throws Error. Live at `liveRate`
// frames a second when given (the JACK server's), else FluidSynth's default.
std::unique_ptr<FluidSynthSink::Fluid> MakeFluid(const FluidSynthOptions& options, bool render,
                                                 std::uint32_t liveRate = 0);
// Renders `len` frames into the buffers, playing each event due inside them
// at its own frame, and mixes the show's own effects in (as a driver's
// callback: `data` is the Fluid).
int ProcessLive(void* data, int len, int nfx, float* fx[], int nout, float* out[]);

}  // namespace fluid_detail

}  // namespace midi_platform
