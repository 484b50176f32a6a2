#pragma once
// A show's effect audio file decoded whole into memory by libsndfile (WAV,
// AIFF, FLAC, Ogg Vorbis and whatever else it reads), as stereo floats at
// the file's own rate: the mixer plays it without touching the disk.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "zarn_kestrun2_export.h"

namespace ke2 {

struct ZARN_KESTRUN2_API EffectAudio {
    std::vector<float> samples;  // interleaved left, right
    std::uint32_t sampleRate = 0;
    std::uint64_t frames = 0;
};

// Throws std::runtime_error with the reason in words (not there, not audio
// libsndfile reads, cut short, empty, longer than an hour).
ZARN_KESTRUN2_API std::shared_ptr<const EffectAudio> DecodeEffectAudio(const std::string& path);

}  // namespace ke2
