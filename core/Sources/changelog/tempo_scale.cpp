#include "core/Sources/changelog/tempo_scale.h"

#include "kit/cout_buffer.h"
#include "kit/format.h"

namespace CL {
namespace {
template <class Sink>
void Text(Sink& out, const TempoScale& event) {
    out << "TempoScale(" << "start=" << event.start() << ", " << "end=" << event.end() << ", "
        << "value=" << event.float_value() << ")";
}
}  // namespace

TempoScale::TempoScale() = default;
TempoScale::TempoScale(uint32_t start, uint32_t end, const std::string& id, double value)
    : PairedEvent(start, end, value, id) {}
TempoScale::TempoScale(std::istream& in, const cmn::FileVersion& version) : PairedEvent(in, version) {}
TempoScale::TempoScale(const cmn::ZarnEvent& other)
    : PairedEvent(other.start(), other.end(), static_cast<double>(other.float_value()), other.EventId()) {}

uint8_t TempoScale::code() const { return evt_code; }

bool TempoScale::operator<(const cmn::ZarnEvent& other) const {
    if (start() != other.start()) return start() < other.start();
    if (end() != other.end()) return end() < other.end();
    return float_value() < other.float_value();
}

void TempoScale::WriteString(kit::CoutBuffer& out) const { Text(out, *this); }
void TempoScale::WriteString(std::ostream& out) const { Text(out, *this); }

std::string TempoScale::value() const { return kit::format("%.2f%%", static_cast<double>(float_value()) * 100.0); }

bool TempoScale::ValueWithinRange() const {
    const float factor = float_value();
    return factor >= 0.5f && factor <= 2.0f;
}

}  // namespace CL
