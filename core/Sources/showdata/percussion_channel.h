#pragma once
// General MIDI's drum kit: channel 10 (9 counted from 0) of every output
// port. Its keys name drums, not pitches, so nothing ever transposes them;
// the packager and the MIDI streams both ask here.
#include <cstdint>

namespace zarn_midi {

inline constexpr std::uint8_t kPercussionChannel = 9;

// Whether a voice track (id: port << 4 | channel) plays the drum kit.
inline constexpr bool IsPercussionTrack(std::uint16_t trackId) { return (trackId & 0x0F) == kPercussionChannel; }

}  // namespace zarn_midi
