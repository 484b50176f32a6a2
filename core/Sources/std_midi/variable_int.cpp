/*
 * Decodes the variable-length numbers used for delta times and lengths.
 */
#include "core/Sources/std_midi/variable_int.h"

#include "core/Sources/std_midi/midi_errors.h"
#include "core/Sources/std_midi/stream_bytes.h"
#include "kit/format.h"

namespace std_midi {

uint32_t read_variable_int(std::istream& in) {
    const uint32_t start = detail::Offset(in);
    uint8_t byte = detail::ReadByte(in);
    uint32_t value = byte & 0x7Fu;
    for (int count = 1; byte & 0x80; ++count) {
        // Testing before the fifth byte is read keeps the value within 28 bits, so the shift below
        // loses nothing.
        if (count == 4) throw StdMIDIError(kit::format("VARIABLE-LENGTH QUANTITY has more than 4 bytes at %u", start));
        byte = detail::ReadByte(in);
        // For 0x83 0x60 this gives 3 * 128 + 96 = 480.
        value = (value << 7) | (byte & 0x7Fu);
    }
    return value;
}

}  // namespace std_midi
