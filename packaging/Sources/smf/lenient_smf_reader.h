#pragma once
// Reads a Standard MIDI File as players do: format 0 and 1, running status
// (also across meta and system exclusive events), meta events of any type and
// length, unknown chunks skipped, a header track count that disagrees with
// the whole chunks present, a track without End of Track. What cannot be read
// as music is refused with SongRefused in plain words.
#include <cstdint>
#include <string>
#include <vector>

namespace zarn::packaging {

struct SmfEvent {
    // Absolute tick; 64 bits, so a file of huge delta times cannot wrap.
    uint64_t tick = 0;
    // 0xFF meta, 0xF0 system exclusive (also an 0xF7 escape), else the
    // channel message's status byte with its channel.
    uint8_t status = 0;
    // The meta type for a meta event; 0xF0 or 0xF7 (an escape or a
    // continuation) for a system exclusive one.
    uint8_t data1 = 0;
    uint8_t data2 = 0;
    // A meta event's data bytes; a system exclusive event's bytes after its
    // first (with the closing 0xF7 where the file has it).
    std::string text;

    bool IsMeta() const { return status == 0xFF; }
    bool IsSysex() const { return status == 0xF0; }
    bool IsChannel() const { return status >= 0x80 && status < 0xF0; }
    uint8_t Kind() const { return status & 0xF0; }
    uint8_t Channel() const { return status & 0x0F; }
    bool IsNoteOn() const { return Kind() == 0x90 && data2 > 0; }
};

struct SmfTrackData {
    std::vector<SmfEvent> events;  // in file order
    // The tick of the last event (End of Track included).
    uint64_t length = 0;
};

struct SmfData {
    uint16_t format = 0;
    uint16_t division = 0;
    std::vector<SmfTrackData> tracks;  // the "MTrk" chunks in file order
};

SmfData ReadSmfLeniently(const std::vector<uint8_t>& bytes);

}  // namespace zarn::packaging
