#pragma once
// The show's own sound effects, mixed into the synthesizer's output (live
// and into a WAV render) as a midi_platform::AudioMixIn. Each playback is
// placed on the MIDI library's clock: it starts at the clock time it was
// started at, so an offline render holds it where the music is.
//
// Threads: Start and Stop from any thread; MixInto on the sink's audio or
// render thread. One mutex, held briefly by each.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/Sources/kestrun2/effect_audio.h"
#include "midi/Sources/fluidsynth/audio_mix_in.h"
#include "zarn_kestrun2_export.h"

namespace ke2 {

struct EffectPlayback {
    std::shared_ptr<const EffectAudio> audio;
    float volume = 1.0f;  // linear gain
    float pan = 0.5f;     // 0 left, 0.5 both sides at full level, 1 right
    std::uint16_t fadeInMs = 0;
    std::uint16_t fadeOutMs = 0;  // at the end of the last pass, and on Stop
    int repeats = 0;              // extra passes; -1 without end
    // The output path it sounds on (CL::OutputPath id); empty: none. Split
    // into stems, it sounds in that path's stem; on a stereo output, in the mix.
    std::string outputPath;
    // The audio device its path sounds on (EffectDevice id); empty: the
    // main output. Only that device's output (MixDevice) mixes it.
    std::string device;
};

class ZARN_KESTRUN2_API EffectMixer : public midi_platform::AudioMixIn {
public:
    using VoiceId = std::uint64_t;

    // Heard from clock time startNs; a start the output has already passed
    // begins with the next frame it mixes.
    VoiceId Start(EffectPlayback playback, std::int64_t startNs);
    // Fades out from atNs over its fade-out (at once without one).
    void Stop(VoiceId voice, std::int64_t atNs);
    void StopAll(std::int64_t atNs);
    // Playbacks not yet over.
    std::size_t VoiceCount();
    // Whether that playback is not over yet at clock time nowNs (an
    // audition's play button): held, and not past its end by its length,
    // whether or not an output has mixed it (one that takes no effect audio
    // never does).
    bool Sounding(VoiceId voice, std::int64_t nowNs);
    // Takes the playback out if no output has mixed any of it: one over by
    // its length must not sound when an output begins to mix. One an output
    // mixes ends there, its last frames unhurried.
    void DropUnheard(VoiceId voice);
    // Whether a playback that ends by itself (a finite one, or one stopped
    // and fading) is still heard at clock time nowNs; endless ones do not count.
    bool Ending(std::int64_t nowNs);

    bool Active() override;
    void MixInto(float* left, float* right, std::uint32_t frames, std::uint32_t sampleRate,
                 std::int64_t firstNs) override;
    void MixIntoPaths(const PairOfPath& pairOf, std::uint32_t frames, std::uint32_t sampleRate,
                      std::int64_t firstNs) override;
    // As MixInto, for the output of that device: its playbacks only.
    void MixDevice(const std::string& device, float* left, float* right, std::uint32_t frames,
                   std::uint32_t sampleRate, std::int64_t firstNs);

private:
    struct Voice {
        VoiceId id = 0;
        EffectPlayback playback;
        std::int64_t startNs = 0;
        std::int64_t stopNs = -1;  // -1: not stopped
        bool started = false;      // mixed at least once
    };
    // Clock time at which the voice is over; -1 for an endless one.
    static double EndNs_(const Voice& voice);
    // Whether the voice still sounds after this block.
    static bool MixVoice_(Voice& voice, float* left, float* right, std::uint32_t frames, std::uint32_t sampleRate,
                          std::int64_t firstNs);

    std::mutex mutex_;
    std::vector<Voice> voices_;
    VoiceId nextId_ = 1;
};

}  // namespace ke2
