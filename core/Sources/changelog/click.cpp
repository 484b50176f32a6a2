/*
 * Builds click regions on top of PairedEvent and converts the stored click length to MIDI clocks.
 */
#include "core/Sources/changelog/click.h"

#include <stdexcept>

namespace CL {

Click::Click() = default;
Click::Click(uint32_t start, uint32_t end, const std::string& id, int value) : PairedEvent(start, end, value, id) {}
Click::Click(std::istream& in, const cmn::FileVersion& version) : PairedEvent(in, version) {}
Click::Click(const cmn::ZarnEvent& other) : PairedEvent(other.start(), other.end(), other.int_value(), other.EventId()) {}

uint8_t Click::code() const { return evt_code; }

uint32_t Click::ClocksPerClick(uint8_t d) const {
    if (d == 0) throw std::invalid_argument("Click::ClocksPerClick needs a non-zero divisor");
    // Multiplying first keeps the fraction: value 4 with d 8 gives 96 / 8 = 12, where 4 / 8 would
    // already be 0.
    return static_cast<uint32_t>(int_value()) * 24u / d;
}

}  // namespace CL
