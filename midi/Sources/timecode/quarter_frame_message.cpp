/*
 * Packs a piece index and four bits of a time code field into a two-byte message, and unpacks them
 * again.
 */
#include "midi/Sources/timecode/quarter_frame_message.h"

QuarterFrameMessage::QuarterFrameMessage(unsigned char index, unsigned char value) {
    const unsigned nibble = (index & 1) != 0 ? (value >> 4) & 0x0F : value & 0x0F;
    bytes_ = {kStatus, static_cast<std::uint8_t>((index << 4) | nibble)};
}

QuarterFrameMessage::QuarterFrameMessage(unsigned char index, unsigned char hours, FrameRate rate) {
    const unsigned code = static_cast<unsigned char>(rate) & 3;
    // Index 7, rate code 3 and 17 hours give 118 | 1 = 119, or 0x77.
    bytes_ = {kStatus, static_cast<std::uint8_t>((((index << 3) | code) << 1) | ((hours >> 4) & 1))};
}

unsigned char QuarterFrameMessage::GetNibble() const {
    if ((GetIndex() & 1) != 0) return static_cast<unsigned char>((bytes_[1] << 4) & 0xFF);
    return bytes_[1] & 0x0F;
}
