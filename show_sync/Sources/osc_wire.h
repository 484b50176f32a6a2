#pragma once
// The OSC wire primitives the sync messages need beyond the program's OSC
// codec: 64-bit integers ('h'), doubles ('d'), blobs ('b'), bundles and
// their time tags. Strings are read with the codec's own ReadOscString.
// Every read is bounded by the bytes left and throws std::runtime_error on
// a short or malformed field.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zarn::sync {

// An OSC time tag (NTP 32.32 fixed point) from nanoseconds of a steady
// clock, and back; the round trip is exact.
std::uint64_t TimeTagFromNs(std::int64_t ns);
std::int64_t NsFromTimeTag(std::uint64_t tag);

class OscWriter {
public:
    void String(std::string_view text);
    void Int32(std::int32_t value);
    void Int64(std::int64_t value);
    void Double(double value);
    void Blob(std::string_view bytes);
    void UInt64(std::uint64_t value);
    // Reserves an element's size word; Close writes the bytes since.
    std::size_t OpenElement();
    void CloseElement(std::size_t sizeAt);
    const std::string& Bytes() const { return out_; }
    std::string Take() { return std::move(out_); }

private:
    void Word(std::uint32_t word);
    std::string out_;
};

class OscReader {
public:
    OscReader(const char* data, std::size_t size) : data_(data), size_(size) {}
    std::string String();
    std::int32_t Int32();
    std::int64_t Int64();
    std::uint64_t UInt64();
    double Double();
    std::string Blob();
    // Reads an element's size word and checks it fits what is left; the
    // element's bytes follow.
    std::size_t Element();
    // Fixed bytes (the bundle's "#bundle").
    void Expect(std::string_view bytes);
    std::size_t Offset() const { return offset_; }
    std::size_t Left() const { return size_ - offset_; }
    const char* Here() const { return data_ + offset_; }
    void Skip(std::size_t bytes);

private:
    void Need(std::size_t bytes) const;
    std::uint32_t Word();
    const char* data_;
    std::size_t size_;
    std::size_t offset_ = 0;
};

}  // namespace zarn::sync
