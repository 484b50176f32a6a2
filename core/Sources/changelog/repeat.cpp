/*
 * Passes region, value and id on to the paired event and adds only its own event code.
 */
#include "core/Sources/changelog/repeat.h"

namespace CL {

Repeat::Repeat() = default;
// The id precedes the value here, but the base takes them the other way round.
Repeat::Repeat(uint32_t start, uint32_t end, const std::string& id, int value) : PairedEvent(start, end, value, id) {}
Repeat::Repeat(std::istream& in, const cmn::FileVersion& version) : PairedEvent(in, version) {}
Repeat::Repeat(const cmn::ZarnEvent& other) : PairedEvent(other.start(), other.end(), other.int_value(), other.EventId()) {}

uint8_t Repeat::code() const { return evt_code; }

}  // namespace CL
