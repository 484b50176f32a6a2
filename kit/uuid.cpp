#include "kit/uuid.h"

#include <random>

#include "kit/exceptions.h"

namespace kit {
namespace {

constexpr char kHex[] = "0123456789abcdef";

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsDashPosition(size_t i) { return i == 8 || i == 13 || i == 18 || i == 23; }

// The binary form is stored in text order; the flag asks for the mixed-endian
// layout of the first three fields that some platforms use.
void SwapFields(UUID::Bytes& b) {
    std::swap(b[0], b[3]);
    std::swap(b[1], b[2]);
    std::swap(b[4], b[5]);
    std::swap(b[6], b[7]);
}

}  // namespace

UUID::UUID() {
    thread_local std::mt19937_64 engine{std::random_device{}()};
    std::uniform_int_distribution<unsigned> byte(0, 255);
    for (auto& b : bytes_) b = static_cast<uint8_t>(byte(engine));
    bytes_[6] = static_cast<uint8_t>((bytes_[6] & 0x0F) | 0x40);
    bytes_[8] = static_cast<uint8_t>((bytes_[8] & 0x3F) | 0x80);
}

UUID::UUID(std::istream& in, bool swapBytes) {
    in.read(reinterpret_cast<char*>(bytes_.data()), static_cast<std::streamsize>(bytes_.size()));
    if (swapBytes) SwapFields(bytes_);
}

UUID::UUID(const std::string& text) {
    if (text.size() != 36) throw RuntimeError("Invalid UUID text: " + text);
    size_t out = 0;
    for (size_t i = 0; i < text.size();) {
        if (IsDashPosition(i)) {
            if (text[i] != '-') throw RuntimeError("Invalid UUID text: " + text);
            ++i;
            continue;
        }
        const int hi = HexValue(text[i]);
        const int lo = i + 1 < text.size() && !IsDashPosition(i + 1) ? HexValue(text[i + 1]) : -1;
        if (hi < 0 || lo < 0) throw RuntimeError("Invalid UUID text: " + text);
        bytes_[out++] = static_cast<uint8_t>(hi * 16 + lo);
        i += 2;
    }
}

UUID::UUID(const Bytes& bytes) : bytes_(bytes) {}

void UUID::WriteBinary(std::ostream& out, bool swapBytes) const {
    Bytes b = bytes_;
    if (swapBytes) SwapFields(b);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

std::string UUID::uuid_string() const {
    std::string text;
    text.reserve(36);
    for (size_t i = 0; i < bytes_.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        text += kHex[bytes_[i] >> 4];
        text += kHex[bytes_[i] & 0x0F];
    }
    return text;
}

}  // namespace kit
