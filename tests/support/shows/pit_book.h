#pragma once
// A pit book built in code: one song whose staves (voice tracks, 16 to a
// port) fall in the eight default stems that hold tracks (the General MIDI
// families and the drum kit), each section playing alone in a window of its
// own, so that where a section is heard tells where it went.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/Sources/showdata/show_data.h"

namespace zarn::test {

struct PitBook {
    // The sections in the order they play, named as their stems.
    std::vector<std::string> sections;
    // Track ids of each section.
    std::vector<std::vector<std::uint16_t>> tracks;
    // Section s plays from s * windowSeconds after the song's start, for
    // noteSeconds; the song ends after the last window.
    double windowSeconds = 1.0;
    double noteSeconds = 0.4;
    double songSeconds = 0;
    zarn_midi::ShowData show;
};

// With `tutti`, every staff also plays a short note each quarter second all
// through the song, as a full pit does (a load for benchmarks).
PitBook BuildPitBook(unsigned staves = 40, double windowSeconds = 1.0, bool tutti = false);

// The show of BuildPitBook as a folder ("Pit.showdata", "Pit-1.0.logdata"
// with no edits) and what it holds.
PitBook WritePitBookFolder(const std::filesystem::path& folder, unsigned staves = 40, double windowSeconds = 1.0,
                           bool tutti = false);

}  // namespace zarn::test
