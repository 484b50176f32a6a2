#pragma once
// One MIDI time code quarter-frame message, exactly as sent: 0xF1 and a data
// byte holding the piece index (0-7) in its high nibble and four bits of the
// time code in its low nibble. Pieces 0-1 carry the frames, 2-3 the seconds,
// 4-5 the minutes, 6-7 the hours; piece 7 also carries the rate code.
#include <array>
#include <cstdint>

#include "midi/Sources/timecode/frame_rate.h"
#include "zarn_midi_export.h"

class ZARN_MIDI_API QuarterFrameMessage {
public:
    static constexpr std::uint8_t kStatus = 0xF1;

    // Even index: the value's low four bits; odd index: its high four bits.
    QuarterFrameMessage(unsigned char index, unsigned char value);
    // Piece 7: the fifth bit of the hours and the rate code.
    QuarterFrameMessage(unsigned char index, unsigned char hours, FrameRate rate);

    // The two bytes as they go on the wire.
    const std::uint8_t* Get() const { return bytes_.data(); }
    unsigned char GetIndex() const { return bytes_[1] >> 4; }
    // The four bits back at their place in the field: shifted into the high
    // half for an odd index.
    unsigned char GetNibble() const;
    unsigned char GetDataByte() const { return bytes_[1]; }

    bool operator==(const QuarterFrameMessage&) const = default;

private:
    std::array<std::uint8_t, 2> bytes_{};
};

static_assert(sizeof(QuarterFrameMessage) == 2);
