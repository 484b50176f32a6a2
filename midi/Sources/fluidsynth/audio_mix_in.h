#pragma once
// Audio that plays along with the synthesizer (a show's own sound effects):
// the FluidSynth sink adds it to what it renders, live and into a WAV render,
// where each frame is heard on the MIDI library's clock (NowNs), so a render
// under a manual clock holds it at the same time as the music.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "zarn_midi_export.h"

namespace midi_platform {

class ZARN_MIDI_API AudioMixIn {
public:
    virtual ~AudioMixIn();
    // Whether anything may sound now: a sink skips the mix-in otherwise.
    virtual bool Active() = 0;
    // Adds to `frames` stereo frames at `sampleRate` whose first frame is
    // heard at clock time firstNs. Called on the sink's render or audio thread.
    virtual void MixInto(float* left, float* right, std::uint32_t frames, std::uint32_t sampleRate,
                         std::int64_t firstNs) = 0;
    // The pair (left, right) that audio on an output path (its id; "" for
    // none) is added to.
    using PairOfPath = std::function<std::pair<float*, float*>(const std::string& pathId)>;
    // As MixInto, each sound into the pair of its output path; by default
    // all of it into the pair of no path.
    virtual void MixIntoPaths(const PairOfPath& pairOf, std::uint32_t frames, std::uint32_t sampleRate,
                              std::int64_t firstNs);
};

// The process's one mix-in (null: none); every FluidSynth sink asks for it
// at each block it renders.
ZARN_MIDI_API void SetAudioMixIn(std::shared_ptr<AudioMixIn> mixIn);
ZARN_MIDI_API std::shared_ptr<AudioMixIn> GetAudioMixIn();

}  // namespace midi_platform
