#pragma once
// Raw little-endian primitives of every binary file of the core library.
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>

#include "zarn_core_export.h"

// A length byte, then exactly that many bytes. When the stream ends early the
// missing bytes are zeros and the stream is left failed.
ZARN_CORE_API std::string ReadString8(std::istream& in);
// Refuses texts longer than 255 bytes with std::length_error, writing nothing.
ZARN_CORE_API void WriteString8(std::ostream& out, const std::string& text);

// Truncation shows only in the stream's state; the missing bytes read as zero.
ZARN_CORE_API uint16_t ReadUInt16(std::istream& in);
ZARN_CORE_API uint32_t ReadUInt32(std::istream& in);
ZARN_CORE_API void WriteUInt16(std::ostream& out, uint16_t value);
ZARN_CORE_API void WriteUInt32(std::ostream& out, uint32_t value);

// Any trivially copyable value as its raw bytes (floats, i16 fields).
template <typename T>
T ReadRaw(std::istream& in) {
    T value{};
    in.read(reinterpret_cast<char*>(&value), sizeof value);
    return value;
}
template <typename T>
void WriteRaw(std::ostream& out, const T& value) {
    out.write(reinterpret_cast<const char*>(&value), sizeof value);
}

namespace zarn {
// Bytes between the read position and the end, for bounding counts read from
// a file before anything is allocated; 0 when the stream cannot seek.
ZARN_CORE_API uint64_t BytesLeft(std::istream& in);
}  // namespace zarn
