#pragma once
// A 16-byte identifier. Its text form ends up in file names, so parsing
// accepts only the canonical lower- or upper-case 8-4-4-4-12 form.
#include <array>
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>

#include "kit_export.h"

namespace kit {

class KIT_API UUID {
public:
    using Bytes = std::array<uint8_t, 16>;

    // A new random (version 4) identifier.
    UUID();
    // Reads exactly 16 bytes, in text order.
    UUID(std::istream& in, bool swapBytes);
    // Parses 8-4-4-4-12 hexadecimal text; anything else throws kit::RuntimeError.
    explicit UUID(const std::string& text);
    explicit UUID(const Bytes& bytes);

    void WriteBinary(std::ostream& out, bool swapBytes) const;
    // Lower-case 8-4-4-4-12.
    std::string uuid_string() const;
    const Bytes& bytes() const { return bytes_; }

    bool operator==(const UUID& other) const = default;
    bool operator<(const UUID& other) const { return bytes_ < other.bytes_; }

private:
    Bytes bytes_{};
};

}  // namespace kit
