#pragma once
// Helpers shared by the show data record readers and writers: four-byte
// tags, counts bounded by the bytes left, and counts checked against the
// width of their field before a writer puts anything out.
#include <cstddef>
#include <cstdint>
#include <istream>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <string>

#include "core/Sources/common/file_version.h"
#include "kit/format.h"

namespace zarn_midi::detail {

// The four bytes of a block tag as read (zeros where the stream ended).
std::string ReadTag(std::istream& in);
void WriteTag(std::ostream& out, const char (&tag)[5]);

// Readers switch their stream to raise its failure exception, so a file that
// ends early fails with the stream's exception wherever it is cut. eofbit is
// included because a peek at the very end sets it alone.
void RaiseStreamFailures(std::istream& in);

// Whether `count` records of at least `recordBytes` each can be read at once.
// True when the bytes left hold them; false when the stream cannot tell (the
// caller then reads in bounded chunks). A count the bytes left cannot hold is
// a file that ends early: it raises the stream's failure exception when the
// stream asks for it, else it fails the stream and throws ShowDataError.
// Nothing is allocated from such a count.
bool CountFits(std::istream& in, uint64_t count, uint64_t recordBytes, const std::string& what);

// The count as the unsigned type of its field; std::length_error when it does
// not fit, so that a writer refuses before its first byte instead of
// wrapping the count and writing a file that reads back as another show.
template <class Field>
Field CheckedCount(size_t count, const char* what) {
    if (count > std::numeric_limits<Field>::max()) {
        throw std::length_error(kit::format("%s: %zu do not fit in the file's count of at most %zu", what, count,
                                            static_cast<size_t>(std::numeric_limits<Field>::max())));
    }
    return static_cast<Field>(count);
}

// str8 fields refuse texts of 256 bytes or more; checked up front by writers.
void CheckString8(const std::string& text);

// Track blocks carry labels and the hifi-only byte from this version on.
bool HasLabels(const cmn::FileVersion& version);

}  // namespace zarn_midi::detail
