#include "core/Sources/common/byte_streams.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>

namespace zarn {

ByteInStream::ByteInStream(const uint8_t* data, size_t size) : std::istream(static_cast<std::streambuf*>(this)) {
    // The get area is only ever read from; streambuf wants non-const pointers.
    char* begin = const_cast<char*>(reinterpret_cast<const char*>(data));
    setg(begin, begin, begin + size);
}

ByteInStream::ByteInStream(const std::vector<uint8_t>& bytes) : ByteInStream(bytes.data(), bytes.size()) {}

ByteInStream::~ByteInStream() = default;

ByteInStream::pos_type ByteInStream::seekoff(off_type offset, std::ios_base::seekdir direction,
                                             std::ios_base::openmode which) {
    if (!(which & std::ios_base::in)) return pos_type(off_type(-1));
    off_type base = 0;
    if (direction == std::ios_base::cur) base = gptr() - eback();
    if (direction == std::ios_base::end) base = egptr() - eback();
    const off_type target = base + offset;
    if (target < 0 || target > egptr() - eback()) return pos_type(off_type(-1));
    setg(eback(), eback() + target, egptr());
    return pos_type(target);
}

ByteInStream::pos_type ByteInStream::seekpos(pos_type position, std::ios_base::openmode which) {
    return seekoff(off_type(position), std::ios_base::beg, which);
}

ByteOutStream::ByteOutStream(size_t reserve) : std::ostream(static_cast<std::streambuf*>(this)) {
    bytes_.resize(std::max<size_t>(reserve, 64));
    char* begin = reinterpret_cast<char*>(bytes_.data());
    setp(begin, begin + bytes_.size());
}

ByteOutStream::~ByteOutStream() = default;

size_t ByteOutStream::size() const {
    return static_cast<size_t>(pptr() - pbase());
}

std::vector<uint8_t> ByteOutStream::TakeBytes() {
    bytes_.resize(size());
    std::vector<uint8_t> taken = std::move(bytes_);
    bytes_.assign(64, 0);
    char* begin = reinterpret_cast<char*>(bytes_.data());
    setp(begin, begin + bytes_.size());
    return taken;
}

void ByteOutStream::Grow_(size_t needed) {
    const size_t used = size();
    bytes_.resize(std::max(bytes_.size() * 2, used + needed));
    char* begin = reinterpret_cast<char*>(bytes_.data());
    setp(begin, begin + bytes_.size());
    Advance_(used);
}

void ByteOutStream::Advance_(size_t count) {
    // streambuf moves its put pointer by an int at a time.
    for (; count > static_cast<size_t>(INT_MAX); count -= INT_MAX) pbump(INT_MAX);
    pbump(static_cast<int>(count));
}

ByteOutStream::int_type ByteOutStream::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    Grow_(1);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
}

std::streamsize ByteOutStream::xsputn(const char* s, std::streamsize n) {
    const size_t count = static_cast<size_t>(n);
    if (static_cast<size_t>(epptr() - pptr()) < count) Grow_(count);
    std::memcpy(pptr(), s, count);
    Advance_(count);
    return n;
}

}  // namespace zarn
