#include "core/Sources/changelog/record_text.h"

#include <stdexcept>

#include "core/Sources/common/binary_io.h"

namespace CL {

std::string ReadRecordText(std::istream& in) {
    if (!in) return {};
    if (in.peek() == std::char_traits<char>::eof()) {
        // ReadString8 would take the end-of-stream value as a length.
        in.setstate(std::ios::failbit);
        return {};
    }
    return ReadString8(in);
}

void CheckRecordText(const std::string& text) {
    if (text.size() > 255) throw std::length_error("String length is limited to 256 characters");
}

}  // namespace CL
