/*
 * Keeps the process's one mix-in in a slot that a mutex guards, and supplies the default for
 * mixing by output path. Setting swaps the slot and getting copies the shared pointer, so a mix-in
 * replaced while a caller still uses it lives until that caller lets go.
 */
#include "midi/Sources/fluidsynth/audio_mix_in.h"

#include <mutex>
#include <utility>

namespace midi_platform {
namespace {

std::mutex& MixInMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<AudioMixIn>& MixInSlot() {
    static std::shared_ptr<AudioMixIn> slot;
    return slot;
}

}  // namespace

AudioMixIn::~AudioMixIn() = default;

void AudioMixIn::MixIntoPaths(const PairOfPath& pairOf, std::uint32_t frames, std::uint32_t sampleRate,
                              std::int64_t firstNs) {
    // Asks once, for the pair of no path.
    const auto [left, right] = pairOf("");
    MixInto(left, right, frames, sampleRate, firstNs);
}

void SetAudioMixIn(std::shared_ptr<AudioMixIn> mixIn) {
    std::shared_ptr<AudioMixIn> old;
    {
        std::lock_guard lock(MixInMutex());
        old = std::exchange(MixInSlot(), std::move(mixIn));
    }
    // The old one goes outside the lock: its destructor may take time.
}

std::shared_ptr<AudioMixIn> GetAudioMixIn() {
    std::lock_guard lock(MixInMutex());
    return MixInSlot();
}

}  // namespace midi_platform
