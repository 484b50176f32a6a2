#pragma once
// Streams over bytes in memory: reading a byte array without copying it into
// a string first, and writing into a byte vector that is handed over without
// a final copy.
#include <cstddef>
#include <cstdint>
#include <istream>
#include <ostream>
#include <streambuf>
#include <vector>

#include "zarn_core_export.h"

namespace zarn {

// Reads the bytes in place; they must outlive the stream. Seekable, so
// tellg and zarn::BytesLeft work as on a file.
class ZARN_CORE_API ByteInStream : private std::streambuf, public std::istream {
public:
    ByteInStream(const uint8_t* data, size_t size);
    explicit ByteInStream(const std::vector<uint8_t>& bytes);
    ~ByteInStream() override;

private:
    // Both bases name these; the buffer's are meant.
    using pos_type = std::streambuf::pos_type;
    using off_type = std::streambuf::off_type;
    using int_type = std::streambuf::int_type;
    using traits_type = std::streambuf::traits_type;

    pos_type seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode which) override;
    pos_type seekpos(pos_type position, std::ios_base::openmode which) override;
};

// Collects what is written in a vector that grows by doubling; `reserve` is
// the room taken up front.
class ZARN_CORE_API ByteOutStream : private std::streambuf, public std::ostream {
public:
    explicit ByteOutStream(size_t reserve = 4096);
    ~ByteOutStream() override;

    size_t size() const;
    // The bytes written so far; the stream starts over empty.
    std::vector<uint8_t> TakeBytes();

private:
    // Both bases name these; the buffer's are meant.
    using pos_type = std::streambuf::pos_type;
    using off_type = std::streambuf::off_type;
    using int_type = std::streambuf::int_type;
    using traits_type = std::streambuf::traits_type;

    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    void Grow_(size_t needed);
    void Advance_(size_t count);

    std::vector<uint8_t> bytes_;
};

}  // namespace zarn
