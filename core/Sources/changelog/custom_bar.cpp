/*
 * Implements an event made of one tick and a text, with its comparisons and its printed form. It
 * has no binary form, so writing adds no bytes.
 */
#include "core/Sources/changelog/custom_bar.h"

#include "core/Sources/changelog/codes.h"
#include "kit/cout_buffer.h"

namespace CL {
namespace {
// One template keeps the printed form the same for both kinds of output.
template <class Sink>
void Text(Sink& out, const CustomBar& event) {
    out << codes::EditName(event.code()) << "(" << "tickIndex=" << event.abs_time() << ", " << "value=" << event.value()
        << ")";
}
}  // namespace

CustomBar::CustomBar() = default;
CustomBar::CustomBar(uint32_t tick) : tick_(tick) {}
CustomBar::CustomBar(uint32_t tick, const std::string& barText) : tick_(tick), barText_(barText) {}
// Reads nothing: the stream stays where it was and the members keep their defaults.
CustomBar::CustomBar(std::istream&, const cmn::FileVersion&) {}

uint32_t CustomBar::abs_time() const { return tick_; }
uint8_t CustomBar::code() const { return evt_code; }
// Orders by tick alone, so two bars on one tick are equivalent in sorting yet unequal under ==
// when their texts differ.
bool CustomBar::operator<(const cmn::ZarnEvent& other) const { return abs_time() < other.abs_time(); }

bool CustomBar::operator==(const cmn::ZarnEvent& other) const {
    return code() == other.code() && abs_time() == other.abs_time() && value() == other.value();
}

void CustomBar::WriteString(kit::CoutBuffer& out) const { Text(out, *this); }
void CustomBar::WriteString(std::ostream& out) const { Text(out, *this); }
std::string CustomBar::value() const { return barText_; }
void CustomBar::WriteBinary(std::ostream&, const cmn::FileVersion&) const {}

}  // namespace CL
