/*
 * Holds the sound effects being played as voices on a nanosecond clock and adds their samples to
 * the output blocks it is handed. Start appends a voice and Stop marks its stop time; the mixing
 * calls then run MixVoice_ on the voices meant for their output and erase those that are over. A
 * voice with a device is left to MixDevice, one without to MixInto or MixIntoPaths. All of them
 * take the same non-recursive mutex.
 */
#include "engine/Sources/kestrun2/effect_mixer.h"

#include <algorithm>
#include <utility>

namespace ke2 {
namespace {

constexpr double kNsPerSecond = 1e9;

}  // namespace

EffectMixer::VoiceId EffectMixer::Start(EffectPlayback playback, std::int64_t startNs) {
    std::lock_guard lock(mutex_);
    // Returns 0 when there is nothing to play; ids count from 1, so 0 matches no voice. Refusing
    // empty audio here also protects the modulo by audio.frames in MixVoice_.
    if (!playback.audio || playback.audio->frames == 0) return 0;
    Voice voice;
    voice.id = nextId_++;
    voice.playback = std::move(playback);
    voice.startNs = startNs;
    voices_.push_back(std::move(voice));
    return voices_.back().id;
}

void EffectMixer::Stop(VoiceId id, std::int64_t atNs) {
    std::lock_guard lock(mutex_);
    for (Voice& voice : voices_) {
        // The first stop wins: a later one neither restarts nor delays a fade already set.
        if (voice.id == id && voice.stopNs < 0) voice.stopNs = atNs;
    }
}

void EffectMixer::StopAll(std::int64_t atNs) {
    std::lock_guard lock(mutex_);
    for (Voice& voice : voices_) {
        if (voice.stopNs < 0) voice.stopNs = atNs;
    }
}

std::size_t EffectMixer::VoiceCount() {
    std::lock_guard lock(mutex_);
    return voices_.size();
}

bool EffectMixer::Sounding(VoiceId voice, std::int64_t nowNs) {
    std::lock_guard lock(mutex_);
    return std::any_of(voices_.begin(), voices_.end(), [voice, nowNs](const Voice& held) {
        if (held.id != voice) return false;
        const double endNs = EndNs_(held);
        // An endless voice has a negative end and counts as sounding here, whereas Ending leaves
        // it out.
        return endNs < 0 || endNs > static_cast<double>(nowNs);
    });
}

void EffectMixer::DropUnheard(VoiceId voice) {
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [voice](const Voice& held) { return held.id == voice && !held.started; });
}

bool EffectMixer::Ending(std::int64_t nowNs) {
    std::lock_guard lock(mutex_);
    return std::any_of(voices_.begin(), voices_.end(), [nowNs](const Voice& voice) {
        const double endNs = EndNs_(voice);
        return endNs >= 0 && endNs > static_cast<double>(nowNs);
    });
}

// The earlier of the natural end and the stop's end. A 48000-frame file at 48000 Hz with repeats
// 1, started at 0, ends at 2e9 ns; stopped at 5e8 with a 100 ms fade, it ends at 6e8. Because
// MixVoice_ moves startNs for a late start, the end moves with it.
double EffectMixer::EndNs_(const Voice& voice) {
    const EffectPlayback& p = voice.playback;
    double endNs = -1;
    if (p.repeats >= 0) {
        endNs = static_cast<double>(voice.startNs) +
                static_cast<double>(p.audio->frames) * (p.repeats + 1.0) * kNsPerSecond / p.audio->sampleRate;
    }
    if (voice.stopNs >= 0) {
        const double stopEndNs = static_cast<double>(voice.stopNs) + p.fadeOutMs * 1e6;
        endNs = endNs < 0 ? stopEndNs : std::min(endNs, stopEndNs);
    }
    return endNs;
}

bool EffectMixer::Active() {
    std::lock_guard lock(mutex_);
    return !voices_.empty();
}

void EffectMixer::MixInto(float* left, float* right, std::uint32_t frames, std::uint32_t sampleRate,
                          std::int64_t firstNs) {
    if (frames == 0 || sampleRate == 0) return;
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [&](Voice& voice) {
        // The device test comes first, so a voice of another output is neither mixed nor erased
        // here.
        return voice.playback.device.empty() && !MixVoice_(voice, left, right, frames, sampleRate, firstNs);
    });
}

void EffectMixer::MixDevice(const std::string& device, float* left, float* right, std::uint32_t frames,
                            std::uint32_t sampleRate, std::int64_t firstNs) {
    if (frames == 0 || sampleRate == 0 || device.empty()) return;
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [&](Voice& voice) {
        return voice.playback.device == device && !MixVoice_(voice, left, right, frames, sampleRate, firstNs);
    });
}

void EffectMixer::MixIntoPaths(const PairOfPath& pairOf, std::uint32_t frames, std::uint32_t sampleRate,
                               std::int64_t firstNs) {
    if (frames == 0 || sampleRate == 0) return;
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [&](Voice& voice) {
        if (!voice.playback.device.empty()) return false;
        // pairOf runs while mutex_ is held, so it must not call back into this mixer.
        const auto [left, right] = pairOf(voice.playback.outputPath);
        return !MixVoice_(voice, left, right, frames, sampleRate, firstNs);
    });
}

// Adds one voice's part of the block and returns false once it is over, which makes the caller
// erase it. A voice whose start lies beyond the block returns true, so it is kept for later.
bool EffectMixer::MixVoice_(Voice& voice, float* left, float* right, std::uint32_t frames, std::uint32_t sampleRate,
                            std::int64_t firstNs) {
    const EffectPlayback& p = voice.playback;
    const EffectAudio& audio = *p.audio;
    const double nsPerFrame = kNsPerSecond / sampleRate;
    const std::int64_t blockEndNs = firstNs + static_cast<std::int64_t>(frames * nsPerFrame);
    if (voice.startNs >= blockEndNs) return true;  // not yet
    // Lateness is judged on the first mixed block alone; afterwards startNs before firstNs is
    // normal. A voice due at 5 ms whose first block begins at 8 ms plays from its first sample at
    // 8 ms, unless it was stopped by then.
    if (!voice.started) {
        // The output already passed the start: begin now rather than cut in.
        if (voice.startNs < firstNs) {
            if (voice.stopNs >= 0 && voice.stopNs <= firstNs) return false;
            voice.startNs = firstNs;
        }
        voice.started = true;
    }

    const double sourcePerNs = audio.sampleRate / kNsPerSecond;
    const double passFrames = static_cast<double>(audio.frames);
    const double totalFrames = p.repeats < 0 ? -1.0 : passFrames * (static_cast<double>(p.repeats) + 1.0);
    const double fadeInFrames = p.fadeInMs * audio.sampleRate / 1000.0;
    const double fadeOutFrames = p.fadeOutMs * audio.sampleRate / 1000.0;
    const double fadeOutNs = p.fadeOutMs * 1e6;
    // Pan lowers just the far side: 0.5 gives 1 and 1, 0.25 gives left 1 and right 0.5, and 1
    // gives left 0 and right 1.
    const float panLeft = std::min(1.0f, 2.0f * (1.0f - std::clamp(p.pan, 0.0f, 1.0f)));
    const float panRight = std::min(1.0f, 2.0f * std::clamp(p.pan, 0.0f, 1.0f));

    bool sounding = true;
    for (std::uint32_t i = 0; i < frames; ++i) {
        const double atNs = static_cast<double>(firstNs) + i * nsPerFrame;
        const double sinceStartNs = atNs - static_cast<double>(voice.startNs);
        if (sinceStartNs < 0) continue;
        // Working from time converts the sample rate as well: a 44100 Hz file in a 48000 Hz output
        // advances 0.91875 source frames per output frame, truncated to a whole frame below.
        const double position = sinceStartNs * sourcePerNs;  // in source frames, over all passes
        if (totalFrames >= 0 && position >= totalFrames) {
            sounding = false;
            break;
        }
        double gain = p.volume;
        if (fadeInFrames > 0 && position < fadeInFrames) gain *= position / fadeInFrames;
        // Position counts over all passes, so the fade-in touches the start of the first pass and
        // this fade the end of the last. With 24000 fade frames and 6000 left, the gain is
        // multiplied by 0.25.
        if (totalFrames >= 0 && fadeOutFrames > 0 && totalFrames - position < fadeOutFrames) {
            gain *= (totalFrames - position) / fadeOutFrames;
        }
        if (voice.stopNs >= 0) {
            const double sinceStopNs = atNs - static_cast<double>(voice.stopNs);
            // With no fade-out this ends the voice at the stop time itself, so the division by
            // fadeOutNs below is not reached with zero. With a 200 ms fade, 50 ms after the stop
            // leaves a factor of 0.75.
            if (sinceStopNs >= fadeOutNs && sinceStopNs >= 0) {
                sounding = false;
                break;
            }
            if (sinceStopNs > 0) gain *= 1.0 - sinceStopNs / fadeOutNs;
        }
        // The modulo wraps repeats: position 2500.7 in a 1000-frame file reads frame 500.
        const auto frame = static_cast<std::uint64_t>(position) % audio.frames;
        // Samples are added to what the buffers hold, so voices and music sum; no limiting happens
        // here.
        left[i] += static_cast<float>(gain) * panLeft * audio.samples[2 * frame];
        right[i] += static_cast<float>(gain) * panRight * audio.samples[2 * frame + 1];
    }
    return sounding;
}

}  // namespace ke2
