/*
 * Defines a kind of paired event that keeps its data in PairedEvent: the constructors pass on
 * ticks, value and id, or read them from a stream, and code() tells the kind.
 */
#include "core/Sources/changelog/fermata.h"

namespace CL {

Fermata::Fermata() = default;
Fermata::Fermata(uint32_t start, uint32_t end, const std::string& id, int value) : PairedEvent(start, end, value, id) {}
Fermata::Fermata(std::istream& in, const cmn::FileVersion& version) : PairedEvent(in, version) {}
Fermata::Fermata(const cmn::ZarnEvent& other) : PairedEvent(other.start(), other.end(), other.int_value(), other.EventId()) {}

uint8_t Fermata::code() const { return evt_code; }

}  // namespace CL
