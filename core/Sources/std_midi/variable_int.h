#pragma once
// Variable-length quantities of Standard MIDI Files: seven bits a byte, most
// significant first, the high bit set on every byte but the last.
#include <cstdint>
#include <istream>

#include "zarn_core_export.h"

namespace std_midi {

// At most four bytes, so at most 2^28 - 1. A fourth byte with its high bit
// set throws StdMIDIError "VARIABLE-LENGTH QUANTITY has more than 4 bytes at
// <offset of the first byte>"; the end of the stream fails with the stream's
// failure exception.
ZARN_CORE_API uint32_t read_variable_int(std::istream& in);

}  // namespace std_midi
