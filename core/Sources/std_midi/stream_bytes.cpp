/*
 * Tracks the position in a MIDI stream, skips bytes, and turns a short read into one kind of
 * exception.
 */
#include "core/Sources/std_midi/stream_bytes.h"

#include <ios>
#include <limits>

namespace std_midi::detail {

void FailShort(std::istream& in) {
    // The failure is thrown here with its own text, whatever mask the caller set.
    const auto mask = in.exceptions();
    // With failbit in the mask, setstate would itself throw, with the library's text.
    if (!(mask & std::ios::failbit)) in.setstate(std::ios::failbit);
    throw std::ios_base::failure("the file ends before its last chunk does");
}

uint32_t Offset(std::istream& in) {
    const std::streamoff position = in.tellg();
    // tellg gives -1 on a failed stream, which is reported as offset 0.
    return position < 0 ? 0 : static_cast<uint32_t>(position);
}

void Skip(std::istream& in, uint64_t n) {
    constexpr auto kStep = static_cast<uint64_t>(std::numeric_limits<std::streamsize>::max());
    while (n > 0) {
        const auto step = static_cast<std::streamsize>(n < kStep ? n : kStep);
        in.ignore(step);
        // Reaching the end makes ignore set only eofbit, so the count is what reveals a short
        // skip.
        if (in.gcount() != step) FailShort(in);
        n -= static_cast<uint64_t>(step);
    }
}

}  // namespace std_midi::detail
