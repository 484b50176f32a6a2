/*
 * Keeps a tick region and one 32-bit pattern, and gives derived events their ordering, equality,
 * text form and 12-byte record. The int and float accessors reinterpret the same bits, so setting
 * either one replaces the other. The stream constructor and WriteBinary must keep the same byte
 * offsets, because derived records put their own fields straight after this one.
 */
#include "core/Sources/changelog/paired_event.h"

#include <array>
#include <bit>
#include <cstring>

#include "core/Sources/changelog/codes.h"
#include "kit/cout_buffer.h"

namespace CL {
namespace {
template <class Sink>
void Text(Sink& out, const PairedEvent& event) {
    out << codes::EditName(event.code()) << "(" << "start=" << event.start() << ", " << "end=" << event.end() << ", "
        << "value=" << event.int_value() << ")";
}
}  // namespace

PairedEvent::PairedEvent() = default;

PairedEvent::PairedEvent(uint32_t start, uint32_t end, int value, const std::string& id)
    : cmn::ZarnEvent(id), start_(start), end_(end), valueBits_(std::bit_cast<uint32_t>(value)) {}

// The double is narrowed to a float before its bits are stored, so extra precision is lost here.
PairedEvent::PairedEvent(uint32_t start, uint32_t end, double value, const std::string& id)
    : cmn::ZarnEvent(id), start_(start), end_(end), valueBits_(std::bit_cast<uint32_t>(static_cast<float>(value))) {}

PairedEvent::PairedEvent(std::istream& in, const cmn::FileVersion&) {
    // One read per record: whole blocks of these are read at a time.
    std::array<char, 12> record{};
    // A short read leaves the stream failed; the bytes that did not arrive stay zero because the
    // record was cleared first.
    in.read(record.data(), record.size());
    std::memcpy(&start_, record.data(), 4);
    std::memcpy(&end_, record.data() + 4, 4);
    std::memcpy(&valueBits_, record.data() + 8, 4);
}

void PairedEvent::WriteBinary(std::ostream& out, const cmn::FileVersion&) const {
    std::array<char, 12> record{};
    std::memcpy(record.data(), &start_, 4);
    std::memcpy(record.data() + 4, &end_, 4);
    std::memcpy(record.data() + 8, &valueBits_, 4);
    out.write(record.data(), record.size());
}

uint32_t PairedEvent::abs_time() const { return start_; }

// Neither code nor id takes part, so two events can be equivalent in order and still differ under
// operator==.
bool PairedEvent::operator<(const cmn::ZarnEvent& other) const {
    if (start() != other.start()) return start() < other.start();
    if (end() != other.end()) return end() < other.end();
    return int_value() < other.int_value();
}

// Values are compared as bit patterns, so 0.0f and -0.0f count as different.
bool PairedEvent::operator==(const cmn::ZarnEvent& other) const {
    return code() == other.code() && start() == other.start() && end() == other.end() &&
           int_value() == other.int_value() && EventId() == other.EventId();
}

void PairedEvent::WriteString(kit::CoutBuffer& out) const { Text(out, *this); }
void PairedEvent::WriteString(std::ostream& out) const { Text(out, *this); }

void PairedEvent::start(uint32_t tick) { start_ = tick; }
uint32_t PairedEvent::start() const { return start_; }
void PairedEvent::end(uint32_t tick) { end_ = tick; }
uint32_t PairedEvent::end() const { return end_; }
std::string PairedEvent::value() const { return std::to_string(int_value()); }
void PairedEvent::int_value(int value) { valueBits_ = std::bit_cast<uint32_t>(value); }
int PairedEvent::int_value() const { return std::bit_cast<int>(valueBits_); }
void PairedEvent::float_value(double value) { float_value(static_cast<float>(value)); }
void PairedEvent::float_value(float value) { valueBits_ = std::bit_cast<uint32_t>(value); }
float PairedEvent::float_value() const { return std::bit_cast<float>(valueBits_); }
bool PairedEvent::IsPairedEvent() const { return true; }
// An empty or reversed region has length 0 instead of wrapping around: start 480 with end 240
// gives 0.
uint32_t PairedEvent::GetLengthTicks() const { return end_ > start_ ? end_ - start_ : 0; }

// Clears only the region; the value and the id stay.
void PairedEvent::reset() {
    start(0);
    end(0);
}

}  // namespace CL
