/*
 * Keeps one tick with a set of sound properties, and reads and writes them as one record whose
 * layout inside the properties depends on the file version.
 */
#include "core/Sources/changelog/sfx.h"

#include "core/Sources/common/binary_io.h"

namespace CL {

Sfx::Sfx() = default;
Sfx::Sfx(uint32_t tick, const std::string& id, const SfxProperties& properties)
    : cmn::ZarnEvent(id), tick_(tick), properties_(properties) {}

// Members initialise in declaration order, tick_ first, so reading the tick in the initialiser
// list would take it from the bytes of the properties.
Sfx::Sfx(std::istream& in, const cmn::FileVersion& version) : properties_(in, version) { tick_ = ReadUInt32(in); }

Sfx::Sfx(const cmn::ZarnEvent& other) : Sfx(dynamic_cast<const Sfx&>(other)) {}

uint32_t Sfx::abs_time() const { return tick_; }
uint8_t Sfx::code() const { return evt_code; }
void Sfx::start(uint32_t tick) { tick_ = tick; }
void Sfx::sfx_properties(SfxProperties properties) { properties_ = std::move(properties); }
SfxProperties Sfx::sfx_properties() const { return properties_; }

void Sfx::WriteBinary(std::ostream& out, const cmn::FileVersion& version) const {
    properties_.WriteBinary(out, version);
    WriteUInt32(out, tick_);
}

}  // namespace CL
