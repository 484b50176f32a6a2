#include "core/Sources/changelog/zarn_event.h"

#include "kit/cout_buffer.h"

namespace cmn {
namespace {
template <class Sink>
void Text(Sink& out, const ZarnEvent& event) {
    out << "ZarnEvent(" << "code=" << static_cast<char>(event.code()) << ", " << "abs_time=" << event.abs_time()
        << ", " << "event_id=" << event.EventId() << ")";
}
}  // namespace

ZarnEvent::ZarnEvent() = default;
ZarnEvent::ZarnEvent(const std::string& eventId) : eventId_(eventId) {}
ZarnEvent::~ZarnEvent() = default;

bool ZarnEvent::operator<(uint32_t tick) const { return abs_time() < tick; }

bool ZarnEvent::operator<(const ZarnEvent& other) const {
    if (abs_time() != other.abs_time()) return abs_time() < other.abs_time();
    if (end() != other.end()) return end() < other.end();
    return code() < other.code();
}

bool ZarnEvent::operator>(uint32_t tick) const { return abs_time() > tick; }

bool ZarnEvent::SameCodeTickAndId(const ZarnEvent& other) const {
    return code() == other.code() && abs_time() == other.abs_time() && eventId_ == other.eventId_;
}

bool ZarnEvent::operator==(const ZarnEvent& other) const {
    return SameCodeTickAndId(other) && sfx_properties() == other.sfx_properties() &&
           osc_properties() == other.osc_properties();
}

bool ZarnEvent::operator==(uint32_t tick) const { return abs_time() == tick; }
bool ZarnEvent::operator>=(uint32_t tick) const { return !(*this < tick); }
bool ZarnEvent::operator<=(uint32_t tick) const { return !(*this > tick); }
bool ZarnEvent::operator!=(const ZarnEvent& other) { return !(*this == other); }

void ZarnEvent::WriteString(kit::CoutBuffer& out) const { Text(out, *this); }
void ZarnEvent::WriteString(std::ostream& out) const { Text(out, *this); }

void ZarnEvent::start(uint32_t) {}
uint32_t ZarnEvent::start() const { return abs_time(); }
void ZarnEvent::end(uint32_t) {}
uint32_t ZarnEvent::end() const { return 0; }
void ZarnEvent::value(const std::string&) {}
std::string ZarnEvent::value() const { return {}; }
void ZarnEvent::int_value(int) {}
int ZarnEvent::int_value() const { return 0; }
void ZarnEvent::float_value(double) {}
void ZarnEvent::float_value(float) {}
float ZarnEvent::float_value() const { return 0.0f; }
void ZarnEvent::sfx_properties(CL::SfxProperties) {}
CL::SfxProperties ZarnEvent::sfx_properties() const { return {}; }
void ZarnEvent::osc_properties(CL::OscProperties) {}
CL::OscProperties ZarnEvent::osc_properties() const { return {}; }
uint32_t ZarnEvent::VersionTarget() const { return 0; }
bool ZarnEvent::IsPairedEvent() const { return false; }
uint32_t ZarnEvent::GetLengthTicks() const { return 0; }

}  // namespace cmn
