#include "show_sync/Sources/osc_wire.h"

#include <bit>
#include <stdexcept>

#include "zarn_osc/Sources/codec/osc_param.h"

namespace zarn::sync {

namespace {
constexpr std::uint64_t kNsPerSecond = 1'000'000'000;
}

std::uint64_t TimeTagFromNs(std::int64_t ns) {
    const auto whole = static_cast<std::uint64_t>(ns < 0 ? 0 : ns);
    const std::uint64_t seconds = whole / kNsPerSecond;
    const std::uint64_t rest = whole % kNsPerSecond;
    // Rounded up, so that the way back (rounded down) gives the same ns.
    const std::uint64_t fraction = ((rest << 32) + kNsPerSecond - 1) / kNsPerSecond;
    return (seconds << 32) | fraction;
}

std::int64_t NsFromTimeTag(std::uint64_t tag) {
    const std::uint64_t seconds = tag >> 32;
    const std::uint64_t fraction = tag & 0xFFFFFFFFu;
    return static_cast<std::int64_t>(seconds * kNsPerSecond + ((fraction * kNsPerSecond) >> 32));
}

void OscWriter::Word(std::uint32_t word) {
    for (int shift = 24; shift >= 0; shift -= 8) out_ += static_cast<char>((word >> shift) & 0xFF);
}

void OscWriter::String(std::string_view text) {
    out_ += text;
    out_.append(4 - text.size() % 4, '\0');
}

void OscWriter::Int32(std::int32_t value) { Word(static_cast<std::uint32_t>(value)); }

void OscWriter::UInt64(std::uint64_t value) {
    Word(static_cast<std::uint32_t>(value >> 32));
    Word(static_cast<std::uint32_t>(value));
}

void OscWriter::Int64(std::int64_t value) { UInt64(static_cast<std::uint64_t>(value)); }

void OscWriter::Double(double value) { UInt64(std::bit_cast<std::uint64_t>(value)); }

void OscWriter::Blob(std::string_view bytes) {
    Word(static_cast<std::uint32_t>(bytes.size()));
    out_ += bytes;
    out_.append((4 - bytes.size() % 4) % 4, '\0');
}

std::size_t OscWriter::OpenElement() {
    const std::size_t at = out_.size();
    Word(0);
    return at;
}

void OscWriter::CloseElement(std::size_t sizeAt) {
    const auto size = static_cast<std::uint32_t>(out_.size() - sizeAt - 4);
    for (int i = 0; i < 4; ++i) out_[sizeAt + static_cast<std::size_t>(i)] = static_cast<char>((size >> (24 - 8 * i)) & 0xFF);
}

void OscReader::Need(std::size_t bytes) const {
    if (bytes > Left()) throw std::runtime_error("sync message: field runs past the end");
}

void OscReader::Skip(std::size_t bytes) {
    Need(bytes);
    offset_ += bytes;
}

std::uint32_t OscReader::Word() {
    Need(4);
    std::uint32_t word = 0;
    for (int i = 0; i < 4; ++i) word = (word << 8) | static_cast<unsigned char>(data_[offset_ + static_cast<std::size_t>(i)]);
    offset_ += 4;
    return word;
}

std::string OscReader::String() {
    std::size_t consumed = 0;
    const std::string_view text = zarn::osc::ReadOscString(Here(), Left(), consumed);
    std::string copy(text);
    offset_ += consumed;
    return copy;
}

std::int32_t OscReader::Int32() { return static_cast<std::int32_t>(Word()); }

std::uint64_t OscReader::UInt64() {
    Need(8);
    const std::uint64_t high = Word();
    return (high << 32) | Word();
}

std::int64_t OscReader::Int64() { return static_cast<std::int64_t>(UInt64()); }

double OscReader::Double() { return std::bit_cast<double>(UInt64()); }

std::string OscReader::Blob() {
    const std::size_t size = Word();
    const std::size_t padded = size + (4 - size % 4) % 4;
    Need(padded);
    std::string bytes(Here(), size);
    offset_ += padded;
    return bytes;
}

std::size_t OscReader::Element() {
    const std::size_t size = Word();
    if (size % 4 != 0) throw std::runtime_error("sync message: element size not a multiple of 4");
    Need(size);
    return size;
}

void OscReader::Expect(std::string_view bytes) {
    Need(bytes.size());
    if (std::string_view(Here(), bytes.size()) != bytes) throw std::runtime_error("sync message: not a bundle");
    offset_ += bytes.size();
}

}  // namespace zarn::sync
