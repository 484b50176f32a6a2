#include "core/Sources/changelog/marker.h"

#include "core/Sources/changelog/record_text.h"
#include "core/Sources/common/binary_io.h"
#include "kit/cout_buffer.h"

namespace CL {
namespace {
template <class Sink>
void Text(Sink& out, const Marker& event) {
    out << "Marker(" << "tickIndex=" << event.abs_time() << ", " << "value=" << event.value() << ")";
}

bool IsUtf8Continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// The longest prefix of at most `limit` bytes that does not split a UTF-8
// character. A character has at most 4 bytes, so at most 3 are given back.
size_t CutPoint(const std::string& text, size_t limit) {
    if (text.size() <= limit) return text.size();
    size_t cut = limit;
    for (int back = 0; back < 3 && cut > 0 && IsUtf8Continuation(text[cut]); ++back) --cut;
    return IsUtf8Continuation(text[cut]) ? limit : cut;
}
}  // namespace

Marker::Marker() = default;
Marker::Marker(uint32_t tick) : tick_(tick) {}
Marker::Marker(uint32_t tick, const std::string& text, const std::string& id)
    : cmn::ZarnEvent(id), tick_(tick), text_(text) {}

Marker::Marker(std::istream& in, const cmn::FileVersion&) {
    tick_ = ReadUInt32(in);
    text_ = ReadRecordText(in);
}

Marker::Marker(const cmn::ZarnEvent& other) : cmn::ZarnEvent(other.EventId()), tick_(other.abs_time()), text_(other.value()) {}

uint32_t Marker::abs_time() const { return tick_; }
uint8_t Marker::code() const { return evt_code; }

bool Marker::operator<(const cmn::ZarnEvent& other) const {
    if (abs_time() != other.abs_time()) return abs_time() < other.abs_time();
    // std::string compares as unsigned bytes, a common prefix putting the shorter first.
    return value() < other.value();
}

bool Marker::operator==(const cmn::ZarnEvent& other) const {
    return SameCodeTickAndId(other) && value() == other.value();
}

void Marker::WriteString(kit::CoutBuffer& out) const { Text(out, *this); }
void Marker::WriteString(std::ostream& out) const { Text(out, *this); }

void Marker::start(uint32_t tick) { tick_ = tick; }
void Marker::value(const std::string& text) { text_ = text.substr(0, CutPoint(text, kMaxTextBytes)); }
std::string Marker::value() const { return text_; }

void Marker::WriteBinary(std::ostream& out, const cmn::FileVersion&) const {
    CheckRecordText(text_);
    WriteUInt32(out, tick_);
    WriteString8(out, text_);
}

}  // namespace CL
