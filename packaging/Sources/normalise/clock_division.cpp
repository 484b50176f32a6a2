#include "packaging/Sources/normalise/clock_division.h"

#include <numeric>
#include <string>

namespace zarn::packaging {
namespace {

constexpr uint32_t kClocksPerQuarter = 24;
// A MIDI file's division has 15 bits; the top bit means SMPTE time.
constexpr uint32_t kMaxDivision = 0x7FFF;

}  // namespace

uint16_t ClockDivisionFor(uint16_t division) {
    if (division >= kClocksPerQuarter && division % kClocksPerQuarter == 0) return division;
    const uint32_t exact = std::lcm<uint32_t>(division, kClocksPerQuarter);
    if (exact <= kMaxDivision) return static_cast<uint16_t>(exact);
    return static_cast<uint16_t>(kMaxDivision / kClocksPerQuarter * kClocksPerQuarter);
}

void CountInClockDivision(SmfData& file, SongWarnings& warnings) {
    const uint16_t from = file.division;
    const uint16_t to = ClockDivisionFor(from);
    if (to == from) return;
    // Rounded to the nearest tick; exact whenever `to` is a multiple of `from`.
    const auto scaled = [from, to](uint64_t tick) { return (tick * to + from / 2) / from; };
    for (SmfTrackData& track : file.tracks) {
        for (SmfEvent& event : track.events) event.tick = scaled(event.tick);
        track.length = scaled(track.length);
    }
    file.division = to;
    warnings.Add("The file counts " + std::to_string(from) + " ticks a quarter note; the show counts in MIDI clocks, so it is written with " +
                 std::to_string(to) + " ticks a quarter note" +
                 (to % from == 0 ? " (every note keeps its time)" : " (every note within half a tick)"));
}

}  // namespace zarn::packaging
