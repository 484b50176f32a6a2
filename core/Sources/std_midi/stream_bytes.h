#pragma once
// Byte reads of the MIDI file reader. A read past the end always fails with
// the stream's failure exception, whatever exception mask the caller set.
#include <cstdint>
#include <istream>

namespace std_midi::detail {

// Throws std::ios_base::failure for a read past the end.
[[noreturn]] void FailShort(std::istream& in);

inline uint8_t ReadByte(std::istream& in) {
    const int c = in.get();
    if (c == std::istream::traits_type::eof()) FailShort(in);
    return static_cast<uint8_t>(c);
}

// The byte at the read position, not consumed.
inline uint8_t PeekByte(std::istream& in) {
    const int c = in.peek();
    if (c == std::istream::traits_type::eof()) FailShort(in);
    return static_cast<uint8_t>(c);
}

// Offset of the read position from the start of the stream.
uint32_t Offset(std::istream& in);

// Consumes n bytes; fewer left fails as above.
void Skip(std::istream& in, uint64_t n);

}  // namespace std_midi::detail
