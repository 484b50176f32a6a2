/*
 * Creates, reads, edits, writes and prints meta events. create_meta_message and read_meta_message
 * both vet the type first and then let Make pick the class, so a new kind needs the type tests and
 * the switch in Make to agree. The base class holds type, length and raw bytes; the derived
 * classes decode those bytes at each call and keep no fields of their own. SetBytes and SetByte
 * update the length together with the data, and WriteBinary depends on the two matching.
 */
#include "core/Sources/std_midi/meta_message.h"

#include <ios>
#include <stdexcept>

#include "core/Sources/import/warnings.h"
#include "core/Sources/keys/keys.h"
#include "core/Sources/std_midi/midi_errors.h"
#include "core/Sources/std_midi/status_names.h"
#include "core/Sources/std_midi/stream_bytes.h"
#include "core/Sources/std_midi/variable_int.h"
#include "kit/format.h"

namespace std_midi {
namespace {

constexpr size_t kMaxLength = 255;

std::string NameOf(uint8_t type) {
    // A type missing from the table gives an empty name, so printing still works and the text
    // starts at the bracket.
    const auto found = sb::status_names.find(type);
    return found == sb::status_names.end() ? std::string() : found->second;
}

// "<name>(status=0x51, length=" with the stream left in decimal.
void Opening(std::ostream& out, uint8_t type) {
    out << NameOf(type) << "("
        << "status=" << std::hex << std::showbase << unsigned{type} << std::dec << std::noshowbase;
}

bool IsTextType(uint8_t type) { return type >= 0x01 && type <= 0x09; }
bool IsPlainType(uint8_t type) { return type == 0x00 || type == 0x20 || type == 0x2F || type == 0x54 || type == 0x7F; }

// The data bytes the getters of a kind read; 0 for kinds without fixed data.
size_t NeededLength(uint8_t type) {
    // These are minimums for reading and the initial sizes for created messages. Byte would return
    // 0 for missing data, so without the minimum a truncated tempo would pass as a wrong number.
    switch (type) {
        case 0x51: return 3;
        case 0x58: return 4;
        case 0x59: return 2;
        default: return 0;
    }
}

// A nonzero needed length also marks a type as known, so a kind added to NeededLength is accepted
// here without another list entry.
bool IsKnownType(uint8_t type) { return IsTextType(type) || IsPlainType(type) || NeededLength(type) != 0; }

std::shared_ptr<MetaMessage> Make(uint8_t type, std::vector<uint8_t> bytes) {
    switch (type) {
        case 0x03: return std::make_shared<TrackName>(std::move(bytes));
        case 0x06: return std::make_shared<Marker>(std::move(bytes));
        case 0x51: return std::make_shared<Tempo>(std::move(bytes));
        case 0x58: return std::make_shared<TimeSignature>(std::move(bytes));
        case 0x59: return std::make_shared<KeySignature>(std::move(bytes));
        default:
            // 0x03 and 0x06 are text types too; their own cases above keep them from ending up as
            // plain StringMetaMessage objects.
            if (IsTextType(type)) return std::make_shared<StringMetaMessage>(type, std::move(bytes));
            return std::make_shared<MetaMessage>(type, std::move(bytes));
    }
}

}  // namespace

MetaMessage::MetaMessage(uint8_t type) : type_(type) {}

MetaMessage::MetaMessage(uint8_t type, uint8_t length) : type_(type), length_(length), bytes_(length, 0) {}

// Goes through SetBytes so that the 255-byte limit and the length byte are handled in one place.
MetaMessage::MetaMessage(uint8_t type, std::vector<uint8_t> bytes) : type_(type) { SetBytes(std::move(bytes)); }

MetaMessage::~MetaMessage() = default;

// These defaults let code holding a MetaMessage pointer ask for any value without first casting to
// the kind.
std::string MetaMessage::message() const { return {}; }
uint32_t MetaMessage::microseconds() const { return 0; }
uint8_t MetaMessage::numerator() const { return 0; }
uint8_t MetaMessage::denominator() const { return 0; }
uint8_t MetaMessage::clocksPerClick() const { return 0; }
uint8_t MetaMessage::notated32nds() const { return 0; }
int8_t MetaMessage::sharps() const { return 0; }
uint8_t MetaMessage::mode() const { return 0; }

void MetaMessage::WriteString(std::ostream& out) const {
    const auto flags = out.flags();
    out << std::hex << std::showbase << NameOf(type_) << "("
        << "status=" << unsigned{type_} << ", "
        << "length=" << unsigned{length_} << ", "
        << "bytes={";
    for (uint8_t byte : bytes_) out << unsigned{byte} << " ";
    if (!bytes_.empty()) out << "\b\b";
    out << "}";
    out.flags(flags);
    // Leaves the stream in decimal without a base prefix, even if the caller had set it otherwise.
    out << std::dec << std::noshowbase;
}

void MetaMessage::WriteBinary(std::ostream& out, const cmn::FileVersion&) const {
    out.put(static_cast<char>(0xFF));
    out.put(static_cast<char>(type_));
    // A length from 128 on takes two bytes as a variable-length quantity.
    if (length_ >= 0x80) out.put(static_cast<char>(0x80 | (length_ >> 7)));
    // Two bytes are enough because the length never exceeds 255: 200 is written as 0x81 0x48, that
    // is 1 * 128 + 72. The version plays no part in the format.
    out.put(static_cast<char>(length_ & 0x7F));
    out.write(reinterpret_cast<const char*>(bytes_.data()), static_cast<std::streamsize>(bytes_.size()));
}

bool MetaMessage::operator==(const MetaMessage& other) const {
    return type_ == other.type_ && length_ == other.length_ && bytes_ == other.bytes_;
}

void MetaMessage::SetByte(size_t index, uint8_t value) {
    // Writing past the end grows the data, with zeros in the gap: index 3 on a single byte gives
    // length 4. The setters use indexes 0 to 3, well within what the length byte can count.
    if (index >= bytes_.size()) {
        bytes_.resize(index + 1, 0);
        length_ = static_cast<uint8_t>(bytes_.size());
    }
    bytes_[index] = value;
}

void MetaMessage::SetBytes(std::vector<uint8_t> bytes) {
    // Thrown before any member changes, so a refused replacement leaves the old data in place.
    if (bytes.size() > kMaxLength) {
        throw std::length_error(kit::format("A meta message holds at most 255 bytes, not %zu", bytes.size()));
    }
    // The size has to be taken before the move, which gives the vector's contents away.
    length_ = static_cast<uint8_t>(bytes.size());
    bytes_ = std::move(bytes);
}

StringMetaMessage::~StringMetaMessage() = default;

// The bytes are copied one to one, with no character set conversion, and zero bytes are kept.
std::string StringMetaMessage::message() const { return std::string(bytes().begin(), bytes().end()); }

void StringMetaMessage::message(const std::string& text) { SetBytes(std::vector<uint8_t>(text.begin(), text.end())); }

void StringMetaMessage::WriteString(std::ostream& out) const {
    Opening(out, status());
    out << ", "
        << "length=" << unsigned{length()} << ", "
        << "string=" << message() << ")";
}

TrackName::~TrackName() = default;
Marker::~Marker() = default;
Tempo::~Tempo() = default;
TimeSignature::~TimeSignature() = default;
KeySignature::~KeySignature() = default;

uint32_t Tempo::microseconds() const {
    // Bytes 0x07 0xA1 0x20 give 500000 microseconds, which is 120 quarter notes a minute.
    return (uint32_t{Byte(0)} << 16) | (uint32_t{Byte(1)} << 8) | uint32_t{Byte(2)};
}

void Tempo::microseconds(uint32_t value) {
    // Most significant byte first, mirroring the getter; each cast keeps only the low 8 bits of
    // its shifted value.
    SetByte(0, static_cast<uint8_t>(value >> 16));
    SetByte(1, static_cast<uint8_t>(value >> 8));
    SetByte(2, static_cast<uint8_t>(value));
}

void Tempo::WriteString(std::ostream& out) const {
    Opening(out, status());
    out << ", "
        << "length=" << unsigned{length()} << ", "
        << "micro seconds=" << microseconds() << ")";
}

void TimeSignature::WriteString(std::ostream& out) const {
    // The denominator appears as the stored exponent, so 6/8 prints numerator=6 and denominator=3.
    Opening(out, status());
    out << ", "
        << "length=" << unsigned{length()} << ", "
        << "numerator=" << unsigned{numerator()} << ", "
        << "denominator=" << unsigned{denominator()} << ", "
        << "clocksPerClick=" << unsigned{clocksPerClick()} << ", "
        << "notated32nds=" << unsigned{notated32nds()} << ")";
}

void KeySignature::WriteString(std::ostream& out) const {
    Opening(out, status());
    out << ", "
        << "length=" << unsigned{length()} << ", "
        << "sharps=" << int{sharps()} << ", "
        << "mode=" << unsigned{mode()} << ", "
        << "name=" << Keys::keyNameFromSig(mode(), sharps()) << ")";
}

std::shared_ptr<MetaMessage> create_meta_message(uint8_t type) {
    if (!IsKnownType(type)) throw MetaMessageError(kit::format("Invalid Meta Message Type: %#X", unsigned{type}));
    // Starting at the needed length makes the length byte right before any setter runs; text and
    // plain kinds start empty.
    return Make(type, std::vector<uint8_t>(NeededLength(type), 0));
}

std::shared_ptr<MetaMessage> read_meta_message(std::istream& in) {
    // Consumed without a look at its value, so the caller must have the stream positioned on it.
    detail::ReadByte(in);  // 0xFF
    // Offsets are taken before the read they describe, so an error names the position of the
    // offending byte and not the one after it.
    const uint32_t typeOffset = detail::Offset(in);
    const uint8_t type = detail::ReadByte(in);
    if (!IsKnownType(type)) {
        throw MetaMessageError(kit::format("Invalid Meta Message Type: %#X at %u", unsigned{type}, typeOffset));
    }
    const uint32_t lengthOffset = detail::Offset(in);
    const uint32_t length = read_variable_int(in);
    // Tested before the vector is sized, so a huge length from the file allocates nothing here.
    // Skipping the data lets reading go on with the next event, and callers must expect the null
    // result.
    if (length > kMaxLength) {
        detail::Skip(in, length);
        warnings << kit::format("Skipped %s meta event of %u bytes at %u: longer than 255 bytes.", NameOf(type).c_str(),
                                length, typeOffset)
                 << std::endl;
        return nullptr;
    }
    // Only too little data is an error: a tempo of 2 bytes throws, while one of 5 keeps all its
    // bytes and the getter uses the first 3.
    if (length < NeededLength(type)) {
        throw MetaMessageError(kit::format("Invalid Meta Message length: %#X at %u", length, lengthOffset));
    }
    std::vector<uint8_t> bytes(length);
    if (length > 0) {
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(length));
        // gcount is compared with the full length because read by itself reports a short block
        // only through the stream state.
        if (in.gcount() != static_cast<std::streamsize>(length)) detail::FailShort(in);
    }
    return Make(type, std::move(bytes));
}

}  // namespace std_midi
