#pragma once
// The MIDI time code full-frame message, a ten-byte universal real-time
// system exclusive message, exactly as sent:
//   F0 7F 7F 01 01 hr mn sc fr F7, with hr = (rate << 5) | (hours & 0x1F).
// It places a receiver at a time code, as after a jump.
#include <array>
#include <cstdint>

#include "midi/Sources/timecode/frame_rate.h"
#include "zarn_midi_export.h"

class ZARN_MIDI_API FullFrameMessage {
public:
    FullFrameMessage(unsigned char hours, unsigned char minutes, unsigned char seconds, unsigned char frames,
                     FrameRate rate);

    // The ten bytes as they go on the wire.
    const std::uint8_t* Get() const { return bytes_.data(); }
    unsigned char GetHours() const { return bytes_[5] & 0x1F; }
    FrameRate GetFrameRate() const { return static_cast<FrameRate>((bytes_[5] >> 5) & 3); }
    unsigned char GetMinutes() const { return bytes_[6]; }
    unsigned char GetSeconds() const { return bytes_[7]; }
    unsigned char GetFrames() const { return bytes_[8]; }

    bool operator==(const FullFrameMessage&) const = default;

private:
    std::array<std::uint8_t, 10> bytes_{};
};

static_assert(sizeof(FullFrameMessage) == 10);
