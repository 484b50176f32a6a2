#pragma once
// What a synthesizer sink plays from a stream record: one channel voice
// message. Sinks check every record again before they play it, whatever the
// buffers let through: a data byte of 0x80 or more would reach the receiver
// as a status byte.
#include <cstdint>

#include "midi/Sources/platform/synth_sink.h"

namespace midi_platform {

struct ChannelMessage {
    std::uint8_t status = 0;  // kind | channel
    std::uint8_t data1 = 0;
    std::uint8_t data2 = 0;  // 0 for the two-byte kinds
    std::uint8_t Kind() const { return status & 0xF0; }
    std::uint8_t Channel() const { return status & 0x0F; }
};

// True for the two kinds with one data byte: program change, channel pressure.
inline bool HasOneDataByte(std::uint8_t kind) { return kind == 0xC0 || kind == 0xD0; }

// The record's message. False for a position callback, any other record
// whose high byte is not 0, a status that is not a channel voice status
// (below 0x80, or 0xF0 and up) and a data byte the message uses that is 0x80
// or more.
inline bool DecodeChannelRecord(const ShortEvent& record, ChannelMessage& message) {
    if ((record.event >> 24) != 0) return false;
    const auto status = static_cast<std::uint8_t>(record.event & 0xFF);
    const auto data1 = static_cast<std::uint8_t>(record.event >> 8 & 0xFF);
    const auto data2 = static_cast<std::uint8_t>(record.event >> 16 & 0xFF);
    if (status < 0x80 || status >= 0xF0) return false;
    const bool oneByte = HasOneDataByte(status & 0xF0);
    if (data1 >= 0x80 || (!oneByte && data2 >= 0x80)) return false;
    message = {status, data1, oneByte ? std::uint8_t{0} : data2};
    return true;
}

}  // namespace midi_platform
