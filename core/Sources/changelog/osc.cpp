#include "core/Sources/changelog/osc.h"

namespace CL {

Osc::Osc() = default;
Osc::Osc(uint32_t tick, const std::string& id, const OscProperties& properties)
    : cmn::ZarnEvent(id), tick_(tick), properties_(properties) {}
Osc::Osc(const cmn::ZarnEvent& other) : Osc(dynamic_cast<const Osc&>(other)) {}

uint32_t Osc::abs_time() const { return tick_; }
uint8_t Osc::code() const { return evt_code; }
void Osc::start(uint32_t tick) { tick_ = tick; }
void Osc::osc_properties(OscProperties properties) { properties_ = std::move(properties); }
OscProperties Osc::osc_properties() const { return properties_; }

bool Osc::equals(const cmn::ZarnEvent& other) const {
    const auto* osc = dynamic_cast<const Osc*>(&other);
    return osc != nullptr && start() == osc->start() && properties_ == osc->properties_;
}

void Osc::WriteBinary(std::ostream&, const cmn::FileVersion&) const {}

}  // namespace CL
