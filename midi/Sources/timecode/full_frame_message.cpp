/*
 * Packs a time code into ten bytes, masking only rate and hours: hour 1 at 30 fps gives 0x61.
 */
#include "midi/Sources/timecode/full_frame_message.h"

FullFrameMessage::FullFrameMessage(unsigned char hours, unsigned char minutes, unsigned char seconds,
                                   unsigned char frames, FrameRate rate) {
    const unsigned code = static_cast<unsigned char>(rate) & 3;
    bytes_ = {0xF0, 0x7F, 0x7F, 0x01, 0x01, static_cast<std::uint8_t>((code << 5) | (hours & 0x1F)),
              minutes, seconds, frames, 0xF7};
}
