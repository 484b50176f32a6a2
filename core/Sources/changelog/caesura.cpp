#include "core/Sources/changelog/caesura.h"

#include "core/Sources/common/binary_io.h"
#include "kit/cout_buffer.h"

namespace CL {
namespace {
bool TargetInRecord(const cmn::FileVersion& version) { return version.majorVersion >= 2; }

template <class Sink>
void Text(Sink& out, const Caesura& event) {
    out << "Caesura(" << "tickIndex=" << event.abs_time() << ", versionTarget=" << event.VersionTarget() << ")";
}
}  // namespace

Caesura::Caesura() = default;
Caesura::Caesura(uint32_t tick, const std::string& id, uint32_t versionTarget)
    : cmn::ZarnEvent(id), tick_(tick), versionTarget_(versionTarget) {}

Caesura::Caesura(std::istream& in, const cmn::FileVersion& version) {
    tick_ = ReadUInt32(in);
    if (TargetInRecord(version)) versionTarget_ = ReadUInt32(in);
}

Caesura::Caesura(const cmn::ZarnEvent& other)
    : cmn::ZarnEvent(other.EventId()), tick_(other.abs_time()), versionTarget_(other.VersionTarget()) {}

uint32_t Caesura::abs_time() const { return tick_; }
uint8_t Caesura::code() const { return evt_code; }
bool Caesura::operator<(const cmn::ZarnEvent& other) const { return abs_time() < other.abs_time(); }
void Caesura::WriteString(kit::CoutBuffer& out) const { Text(out, *this); }
void Caesura::WriteString(std::ostream& out) const { Text(out, *this); }
void Caesura::start(uint32_t tick) { tick_ = tick; }
uint32_t Caesura::VersionTarget() const { return versionTarget_; }

void Caesura::WriteBinary(std::ostream& out, const cmn::FileVersion& version) const {
    WriteUInt32(out, tick_);
    if (TargetInRecord(version)) WriteUInt32(out, versionTarget_);
}

}  // namespace CL
