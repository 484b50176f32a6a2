#pragma once
// One short MIDI message as it arrives: status (type in the high nibble,
// channel in the low one), then up to two data bytes.

struct MIDIMessage {
    unsigned char status = 0;
    unsigned char data1 = 0;
    unsigned char data2 = 0;

    unsigned char GetStatus() const { return static_cast<unsigned char>(status & 0xF0); }
    unsigned char GetChannel() const { return static_cast<unsigned char>(status & 0x0F); }

    bool operator==(const MIDIMessage&) const = default;
};

static_assert(sizeof(MIDIMessage) == 3, "a MIDI message is three bytes");
