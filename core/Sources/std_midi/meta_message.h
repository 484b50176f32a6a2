#pragma once
// Meta events of a Standard MIDI File: a type byte and its data bytes, with
// one class per kind whose data the import reads (texts, tempo, time and key
// signature). Messages are held by shared pointer; copies copy the bytes.
#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/Sources/common/file_version.h"
#include "zarn_core_export.h"

namespace std_midi {

class ZARN_CORE_API MetaMessage {
public:
    // Type 0, no data.
    MetaMessage() = default;
    // No data.
    explicit MetaMessage(uint8_t type);
    // `length` zero bytes.
    MetaMessage(uint8_t type, uint8_t length);
    // The data as read; std::length_error beyond 255 bytes.
    MetaMessage(uint8_t type, std::vector<uint8_t> bytes);
    MetaMessage(const MetaMessage&) = default;
    MetaMessage(MetaMessage&&) = default;
    MetaMessage& operator=(const MetaMessage&) = default;
    MetaMessage& operator=(MetaMessage&&) = default;
    virtual ~MetaMessage();

    // The text of a text event; empty for the other kinds.
    virtual std::string message() const;
    // The kind's own data; 0 on kinds that do not carry it.
    virtual uint32_t microseconds() const;
    virtual uint8_t numerator() const;
    virtual uint8_t denominator() const;
    virtual uint8_t clocksPerClick() const;
    virtual uint8_t notated32nds() const;
    virtual int8_t sharps() const;
    virtual uint8_t mode() const;
    // "<name>(status=0x2f, length=0, bytes={})": numbers in hexadecimal.
    virtual void WriteString(std::ostream& out) const;
    // 0xFF, the type, the length as a variable-length quantity, the data.
    virtual void WriteBinary(std::ostream& out, const cmn::FileVersion& version) const;

    // The meta event type.
    uint8_t status() const { return type_; }
    uint8_t length() const { return length_; }
    const std::vector<uint8_t>& bytes() const { return bytes_; }

    // Type, length and bytes.
    bool operator==(const MetaMessage& other) const;
    bool operator!=(const MetaMessage& other) const { return !(*this == other); }

protected:
    // The byte at `index`, 0 when the data is shorter.
    uint8_t Byte(size_t index) const { return index < bytes_.size() ? bytes_[index] : 0; }
    void SetByte(size_t index, uint8_t value);
    void SetBytes(std::vector<uint8_t> bytes);

private:
    uint8_t type_ = 0;
    uint8_t length_ = 0;
    std::vector<uint8_t> bytes_;
};

// Text events: 0x01, 0x02, 0x04, 0x05, 0x07, 0x08, 0x09 (and the two below).
class ZARN_CORE_API StringMetaMessage : public MetaMessage {
public:
    StringMetaMessage() : MetaMessage(0x01) {}
    explicit StringMetaMessage(uint8_t type) : MetaMessage(type) {}
    StringMetaMessage(uint8_t type, std::vector<uint8_t> bytes) : MetaMessage(type, std::move(bytes)) {}
    ~StringMetaMessage() override;

    std::string message() const override;
    // Replaces the data by the text; a text over 255 bytes, which the length
    // byte cannot count, throws std::length_error and changes nothing.
    void message(const std::string& text);
    // "<name>(status=0x6, length=3, string=abc)".
    void WriteString(std::ostream& out) const override;
};

// 0x03: the name of the track.
class ZARN_CORE_API TrackName : public StringMetaMessage {
public:
    TrackName() : StringMetaMessage(0x03) {}
    explicit TrackName(std::vector<uint8_t> bytes) : StringMetaMessage(0x03, std::move(bytes)) {}
    ~TrackName() override;
};

// 0x06: a marker, the text that carries the "@" directives.
class ZARN_CORE_API Marker : public StringMetaMessage {
public:
    Marker() : StringMetaMessage(0x06) {}
    explicit Marker(std::vector<uint8_t> bytes) : StringMetaMessage(0x06, std::move(bytes)) {}
    ~Marker() override;
};

// 0x51: microseconds per quarter note, a big-endian 24-bit number.
class ZARN_CORE_API Tempo : public MetaMessage {
public:
    Tempo() : MetaMessage(0x51, 3) {}
    explicit Tempo(std::vector<uint8_t> bytes) : MetaMessage(0x51, std::move(bytes)) {}
    ~Tempo() override;

    uint32_t microseconds() const override;
    // The low 24 bits.
    void microseconds(uint32_t value);
    void WriteString(std::ostream& out) const override;
};

// 0x58: numerator, power of two of the denominator, MIDI clocks per click,
// notated 32nds per quarter note.
class ZARN_CORE_API TimeSignature : public MetaMessage {
public:
    TimeSignature() : MetaMessage(0x58, 4) {}
    explicit TimeSignature(std::vector<uint8_t> bytes) : MetaMessage(0x58, std::move(bytes)) {}
    ~TimeSignature() override;

    uint8_t numerator() const override { return Byte(0); }
    // The power of two as stored.
    uint8_t denominator() const override { return Byte(1); }
    uint8_t clocksPerClick() const override { return Byte(2); }
    uint8_t notated32nds() const override { return Byte(3); }
    void numerator(uint8_t value) { SetByte(0, value); }
    void denominator(uint8_t value) { SetByte(1, value); }
    void clocksPerClick(uint8_t value) { SetByte(2, value); }
    void notated32nds(uint8_t value) { SetByte(3, value); }
    void WriteString(std::ostream& out) const override;
};

// 0x59: sharps (negative for flats) and mode (0 major, 1 minor).
class ZARN_CORE_API KeySignature : public MetaMessage {
public:
    KeySignature() : MetaMessage(0x59, 2) {}
    explicit KeySignature(std::vector<uint8_t> bytes) : MetaMessage(0x59, std::move(bytes)) {}
    ~KeySignature() override;

    int8_t sharps() const override { return static_cast<int8_t>(Byte(0)); }
    uint8_t mode() const override { return Byte(1); }
    void sharps(int8_t value) { SetByte(0, static_cast<uint8_t>(value)); }
    void mode(uint8_t value) { SetByte(1, value); }
    void WriteString(std::ostream& out) const override;
};

// A new message of the class for `type` with its default length of zero
// bytes. Types other than 0x00-0x09, 0x20, 0x2F, 0x51, 0x54, 0x58, 0x59 and
// 0x7F throw MetaMessageError "Invalid Meta Message Type: %#X".
ZARN_CORE_API std::shared_ptr<MetaMessage> create_meta_message(uint8_t type);

// Reads one meta event at the stream position (the 0xFF byte). Its length
// is a variable-length quantity. Errors (MetaMessageError):
//   unknown type:   "Invalid Meta Message Type: %#X at <offset of the type byte>"
//   tempo, time or key signature shorter than its data (3, 4, 2 bytes):
//                   "Invalid Meta Message length: %#X at <offset of the length>"
// An event of more than 255 data bytes, which no message can hold, is
// skipped with a line in `warnings`; the result is then empty.
ZARN_CORE_API std::shared_ptr<MetaMessage> read_meta_message(std::istream& in);

}  // namespace std_midi
