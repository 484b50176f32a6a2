#pragma once
// A 3-byte MIDI channel voice message: the kind in the high nibble of the
// status, the channel in the low nibble, then two data bytes.
#include <cstdint>
#include <istream>
#include <ostream>

#include "zarn_core_export.h"

namespace std_midi {

class ZARN_CORE_API VoiceMessage {
public:
    constexpr VoiceMessage() = default;
    // ProgramChange and ChannelPressure carry one data byte; data2 is then 0.
    constexpr VoiceMessage(uint8_t status, uint8_t data1) : status_(status), data1_(data1) {}
    constexpr VoiceMessage(uint8_t status, uint8_t data1, uint8_t data2)
        : status_(status), data1_(data1), data2_(data2) {}
    // Reads a message from a Standard MIDI File at the stream position: the
    // status byte, of which only the kind is kept (the message carries
    // channel 0), data1, and data2 unless the kind is ProgramChange or
    // ChannelPressure. The end of the stream fails with its failure exception.
    explicit VoiceMessage(std::istream& in);
    // A running-status message: the data bytes only, under the kind given.
    VoiceMessage(std::istream& in, uint8_t runningStatus);

    uint8_t GetStatus() const { return status_; }
    uint8_t GetCode() const { return static_cast<uint8_t>(status_ & 0xF0); }
    uint8_t GetChannel() const { return static_cast<uint8_t>(status_ & 0x0F); }
    uint8_t GetData1() const { return data1_; }
    uint8_t GetData2() const { return data2_; }

    void SetStatus(uint8_t status) { status_ = status; }
    void SetData1(uint8_t value) { data1_ = value; }
    void SetData2(uint8_t value) { data2_ = value; }

    // "NoteOn(status=0x93, data1=60, data2=100)"; a kind without a name
    // prints an empty name.
    void WriteString(std::ostream& out) const;

    bool operator==(const VoiceMessage&) const = default;

private:
    uint8_t status_ = 0;
    uint8_t data1_ = 0;
    uint8_t data2_ = 0;
};

static_assert(sizeof(VoiceMessage) == 3, "a voice message is its three bytes");

}  // namespace std_midi
