#include "core/Sources/changelog/vamp.h"

namespace CL {

Vamp::Vamp() = default;
Vamp::Vamp(uint32_t start, uint32_t end, const std::string& id, int value) : PairedEvent(start, end, value, id) {}
Vamp::Vamp(std::istream& in, const cmn::FileVersion& version) : PairedEvent(in, version) {}
Vamp::Vamp(const cmn::ZarnEvent& other) : PairedEvent(other.start(), other.end(), other.int_value(), other.EventId()) {}

uint8_t Vamp::code() const { return evt_code; }

}  // namespace CL
