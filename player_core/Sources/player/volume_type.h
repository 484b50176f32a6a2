#pragma once
// Which of a player's volumes a volume call means.
#include <cstdint>

namespace zarn_audio {

enum class VolumeType : std::uint8_t {
    // The level the song's OSC volume cues set at the playhead.
    Cue = 0,
    // The operator's output volume; the default of the one-argument calls.
    Output = 1,
};

}  // namespace zarn_audio
