#include "core/Sources/common/binary_io.h"

#include <array>
#include <stdexcept>

static_assert(sizeof(float) == 4, "floats are stored as 4 raw bytes");

std::string ReadString8(std::istream& in) {
    const int length = in.get();
    if (length == std::char_traits<char>::eof()) {
        // The end-of-stream value taken as a length.
        throw std::length_error("basic_string::_M_create");
    }
    std::array<char, 256> buffer{};
    in.read(buffer.data(), length);
    return std::string(buffer.data(), static_cast<size_t>(length));
}

void WriteString8(std::ostream& out, const std::string& text) {
    if (text.size() > 255) throw std::length_error("String length is limited to 256 characters");
    out.put(static_cast<char>(text.size()));
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

uint16_t ReadUInt16(std::istream& in) { return ReadRaw<uint16_t>(in); }
uint32_t ReadUInt32(std::istream& in) { return ReadRaw<uint32_t>(in); }
void WriteUInt16(std::ostream& out, uint16_t value) { WriteRaw(out, value); }
void WriteUInt32(std::ostream& out, uint32_t value) { WriteRaw(out, value); }

namespace zarn {

uint64_t BytesLeft(std::istream& in) {
    if (!in) return 0;
    const auto here = in.tellg();
    if (here < 0) return 0;
    in.seekg(0, std::ios::end);
    const auto end = in.tellg();
    in.seekg(here);
    if (end < here) return 0;
    return static_cast<uint64_t>(end - here);
}

}  // namespace zarn
