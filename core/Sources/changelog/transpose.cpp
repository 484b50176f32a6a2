#include "core/Sources/changelog/transpose.h"

namespace CL {

Transpose::Transpose() = default;
Transpose::Transpose(uint32_t start, uint32_t end, const std::string& id, int value) : PairedEvent(start, end, value, id) {}
Transpose::Transpose(std::istream& in, const cmn::FileVersion& version) : PairedEvent(in, version) {}
Transpose::Transpose(const cmn::ZarnEvent& other) : PairedEvent(other.start(), other.end(), other.int_value(), other.EventId()) {}

uint8_t Transpose::code() const { return evt_code; }

std::string Transpose::value() const {
    const int semitones = int_value();
    // Built in place: GCC 12 at -O3 warns falsely (-Wrestrict) on "+" + std::string.
    std::string text = std::to_string(semitones);
    if (semitones >= 0) text.insert(text.begin(), '+');
    return text;
}

}  // namespace CL
