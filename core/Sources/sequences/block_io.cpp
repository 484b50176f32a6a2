#include "core/Sources/sequences/block_io.h"

#include <algorithm>
#include <ios>
#include <string>
#include <stdexcept>

#include "core/Sources/common/binary_io.h"
#include "core/Sources/common/exceptions.h"
#include "kit/format.h"

namespace cmn {
namespace {
// Room reserved up front when the stream cannot say how much is left.
constexpr size_t kUnboundedReserve = 4096;
}  // namespace

uint32_t ReadBlockStart(std::istream& in, uint8_t code) {
    const int read = in.get();
    if (read != code) throw std::logic_error("event_type does not match container type.");
    const uint32_t count = ReadUInt32(in);
    return in ? count : 0;
}

void WriteBlockStart(std::ostream& out, uint8_t code, uint32_t count) {
    out.put(static_cast<char>(code));
    WriteUInt32(out, count);
}

size_t BlockReserve(std::istream& in, uint8_t code, uint32_t count, uint64_t smallestRecordBytes) {
    if (count == 0) return 0;
    if (smallestRecordBytes == 0) {
        throw ZARNException(kit::format("Sequence block 0x%02x counts %u events, but events of this kind have no record",
                                        code, count));
    }
    if (in.tellg() < 0) return std::min<size_t>(count, kUnboundedReserve);
    const uint64_t left = zarn::BytesLeft(in);
    if (count > left / smallestRecordBytes) {
        const std::string message =
            kit::format("Sequence block 0x%02x counts %u events, more than the %llu bytes left can hold", code, count,
                        static_cast<unsigned long long>(left));
        // Such a block is a file that ends early: a reader that asked its
        // stream for failure exceptions gets that one, wherever the file is cut.
        if (in.exceptions() & std::ios::failbit) throw std::ios_base::failure(message);
        throw ZARNException(message);
    }
    return count;
}

ByteCounter::ByteCounter() : std::ostream(static_cast<std::streambuf*>(this)) {}
ByteCounter::~ByteCounter() = default;

std::streambuf::int_type ByteCounter::overflow(std::streambuf::int_type c) {
    if (!std::streambuf::traits_type::eq_int_type(c, std::streambuf::traits_type::eof())) ++count_;
    return std::streambuf::traits_type::not_eof(c);
}

std::streamsize ByteCounter::xsputn(const char*, std::streamsize n) {
    count_ += static_cast<uint64_t>(n);
    return n;
}

}  // namespace cmn
