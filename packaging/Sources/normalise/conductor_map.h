#pragma once
// The tempo, meter and key changes of a whole file (every track, format 0's
// one track included), one of each kind per tick: doubled identical events
// become one, of different ones the last in file order wins (as a player
// hears it), events the show cannot hold are dropped or mended, and tick 0
// always has one of each kind.
#include <cstdint>
#include <string>
#include <vector>

#include "packaging/Sources/normalise/song_warnings.h"
#include "packaging/Sources/smf/lenient_smf_reader.h"

namespace zarn::packaging {

struct ConductorChange {
    uint64_t tick = 0;  // in the file
    uint8_t type = 0;   // 0x51, 0x58 or 0x59
    std::string data;   // 3, 4 or 2 bytes
};

struct ConductorMap {
    // Ascending by tick; per tick at most one of each type.
    std::vector<ConductorChange> changes;
    // The meter at tick 0 (its four data bytes).
    std::string firstMeter;
    uint32_t firstTempo = 500000;
};

ConductorMap CollectConductor(const SmfData& file, SongWarnings& warnings);

}  // namespace zarn::packaging
