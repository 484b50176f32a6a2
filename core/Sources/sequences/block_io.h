#pragma once
// The frame of a sequence block (code byte, u32 count) and the bound on the
// count, shared by every block reader and writer.
#include <cstddef>
#include <cstdint>
#include <istream>
#include <ostream>
#include <streambuf>

#include "core/Sources/common/file_version.h"
#include "zarn_core_export.h"

namespace cmn {

// Reads the code byte and the count. A code other than `code` raises
// std::logic_error "event_type does not match container type." (the byte stays
// consumed); a stream that ends inside the count yields 0 and stays failed.
ZARN_CORE_API uint32_t ReadBlockStart(std::istream& in, uint8_t code);
ZARN_CORE_API void WriteBlockStart(std::ostream& out, uint8_t code, uint32_t count);

// How many events to reserve room for before reading `count` records whose
// smallest image is `smallestRecordBytes`. A count that cannot fit in the
// bytes left, or any count for a kind without a record (smallest 0), raises
// cmn::ZARNException naming the code and the count (std::ios_base::failure
// with that message when the stream raises failures, as file readers set it). When the stream cannot
// tell what is left, at most 4096 (the vector grows past that as records arrive).
ZARN_CORE_API size_t BlockReserve(std::istream& in, uint8_t code, uint32_t count, uint64_t smallestRecordBytes);

// The number of bytes a record writer produces, without storing them.
class ZARN_CORE_API ByteCounter : private std::streambuf, public std::ostream {
public:
    ByteCounter();
    ~ByteCounter() override;
    uint64_t count() const { return count_; }

private:
    std::streambuf::int_type overflow(std::streambuf::int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    uint64_t count_ = 0;
};

// The size of T's smallest record at `version`: a default T, which holds
// empty texts, written out.
template <class T>
uint64_t SmallestRecordBytes(const FileVersion& version) {
    ByteCounter counter;
    T().WriteBinary(counter, version);
    return counter.count();
}

}  // namespace cmn
