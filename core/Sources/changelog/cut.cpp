/*
 * Builds a cut by handing its values to PairedEvent, which takes the value before the id although
 * Cut's own constructor takes the id first.
 */
#include "core/Sources/changelog/cut.h"

namespace CL {

Cut::Cut() = default;
Cut::Cut(uint32_t start, uint32_t end, const std::string& id, int value) : PairedEvent(start, end, value, id) {}
Cut::Cut(std::istream& in, const cmn::FileVersion& version) : PairedEvent(in, version) {}
Cut::Cut(const cmn::ZarnEvent& other) : PairedEvent(other.start(), other.end(), other.int_value(), other.EventId()) {}

uint8_t Cut::code() const { return evt_code; }

}  // namespace CL
