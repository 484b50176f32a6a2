#pragma once
// Helpers of the MIDI buffer tests: event words read from a port's raw bytes,
// and voice events made from three bytes.
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/Sources/showdata/voice_event.h"
#include "midi/Sources/buffers/midi_buffer_win32.h"
#include "tests/support/midi/midi_test_support.h"

namespace buffers_test {

// The size the output gives each port.
constexpr unsigned short kPortBytes = 65535;

inline zarn_midi::VoiceEvent Event(std::uint8_t status, std::uint8_t data1, std::uint8_t data2 = 0,
                                   std::uint32_t tick = 0) {
    return zarn_midi::VoiceEvent(tick, status, data1, data2);
}

// One record as its 12 bytes say: little-endian delta time, stream id and
// event word.
struct RawRecord {
    std::uint32_t deltaTime;
    std::uint32_t streamId;
    std::uint32_t event;
    bool operator==(const RawRecord&) const = default;
};

inline std::uint32_t LittleEndian32(const unsigned char* bytes) {
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
           std::uint32_t{bytes[3]} << 24;
}

// The port's records, decoded byte by byte from its raw data.
inline std::vector<RawRecord> RawRecords(MidiBuffer& buffer, unsigned char port) {
    const auto* bytes = static_cast<const unsigned char*>(buffer.GetPacketDataAtPortIndex(port));
    std::vector<RawRecord> records;
    for (unsigned i = 0; i < buffer.GetPortEventCount(port); ++i) {
        const unsigned char* record = bytes + 12 * i;
        records.push_back({LittleEndian32(record), LittleEndian32(record + 4), LittleEndian32(record + 8)});
    }
    return records;
}

// The event words of the port's records, after checking that every delta
// time and stream id is 0.
inline std::vector<std::uint32_t> Words(MidiBuffer& buffer, unsigned char port) {
    std::vector<std::uint32_t> words;
    for (const RawRecord& record : RawRecords(buffer, port)) {
        EXPECT_EQ(record.deltaTime, 0u);
        EXPECT_EQ(record.streamId, 0u);
        words.push_back(record.event);
    }
    return words;
}

}  // namespace buffers_test
