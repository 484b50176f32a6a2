#pragma once
// A show's voice tracks with the stem each sounds in: what a stems window
// lists and what the outputs lay out their pairs by.
#include <cstdint>
#include <string>
#include <vector>

#include "core/Sources/changelog/stems.h"
#include "zarn_core_export.h"

namespace zarn_midi {
class ShowData;
}

namespace CL {

struct StemTrack {
    std::uint16_t trackId = 0;  // port << 4 | channel
    std::string name;           // the track's name in the first song that has it
    std::uint8_t program = 0;   // its instrument: the program at its start there
    std::string stem;

    unsigned Port() const { return trackId >> 4; }
    // 1-16, as the operator counts MIDI channels.
    unsigned Channel() const { return (trackId & 0x0F) + 1U; }
};

// Every track id of the show once, in ascending id, named and with the
// instrument of the first song (by song number) that has it.
ZARN_CORE_API std::vector<StemTrack> ListStemTracks(const zarn_midi::ShowData& show, const StemAssignment& stems);

// The stems that get a pair of their own, in the order of AllStems: each
// stem that holds a track, every stem the operator made (a new one is there
// to move tracks into), and "Effects".
ZARN_CORE_API std::vector<std::string> SoundingStems(const std::vector<StemTrack>& tracks,
                                                      const StemAssignment& stems);

}  // namespace CL
