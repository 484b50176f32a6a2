#pragma once
// Songs and shows built in code. A song is described by its number, name,
// ppqn and length and, where a test needs them, its conductor data and voice
// tracks; what is left out gets a plain default:
//   meters {tick: n/d, clocks per click, 32nds}  default {0: 4/4, 24, 8}
//   tempos {tick: microseconds per quarter}      default {0: 500000}
//   keys   {tick: sharps, mode}                  default {0: 0 sharps, major}
//   pages  {tick: page}                          default {0: 1}
//   bar names, bar 0 first                       default "0", "1", ...
// A bars-and-beats entry lies on every click t with t < length (a meter takes
// effect at the next bar line), the MIDI and audio start ticks are one bar of
// the first meter and the end ticks the length.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/Sources/showdata/show_data.h"
#include "core/Sources/showdata/song_data.h"
#include "core/Sources/showdata/voice_event.h"

namespace zarn::test {

struct MeterDef {
    uint8_t numerator = 4;
    uint8_t denominator = 4;
    uint8_t clocksPerClick = 24;
    uint8_t notated32PerQuarter = 8;
};

struct KeyDef {
    int16_t sharps = 0;
    int16_t mode = 0;  // 0 major, 1 minor
};

struct TrackDef {
    uint16_t id = 0;
    std::string name{};
    std::pair<uint8_t, uint8_t> range{255, 255};
    // Tracks naming one group share it; groups get the ids 1, 2, ... in the
    // order they first appear. Empty: no group.
    std::string group{};
    std::string primaryLabel{};
    std::string subLabel{};
    bool hifiOnly = false;
    // Any channel: the track gives them its own (id & 0x0F).
    std::vector<zarn_midi::VoiceEvent> events{};
};

struct SongDef {
    std::string number{};
    std::string name{};
    uint16_t ppqn = 480;
    uint32_t length = 0;
    std::map<uint32_t, MeterDef> meters{};
    std::map<uint32_t, uint32_t> tempos{};
    std::map<uint32_t, KeyDef> keys{};
    std::map<uint32_t, uint32_t> pages{};
    std::vector<std::string> barNames{};
    std::vector<TrackDef> tracks{};
};

std::shared_ptr<zarn_midi::SongData> BuildSong(const SongDef& def);
// A show named `name` holding the songs (file version 2.0).
zarn_midi::ShowData BuildShow(const std::string& name, const std::vector<SongDef>& songs);

// Channel-0 messages for track events.
inline zarn_midi::VoiceEvent NoteOn(uint32_t tick, uint8_t note, uint8_t velocity = 100) {
    return {tick, 0x90, note, velocity};
}
inline zarn_midi::VoiceEvent NoteOff(uint32_t tick, uint8_t note) { return {tick, 0x80, note, 0}; }
inline zarn_midi::VoiceEvent ControlChange(uint32_t tick, uint8_t controller, uint8_t value) {
    return {tick, 0xB0, controller, value};
}
inline zarn_midi::VoiceEvent ProgramChange(uint32_t tick, uint8_t program) { return {tick, 0xC0, program, 0}; }

}  // namespace zarn::test
