#pragma once
// Where a tick lies in a song's timeline, as the window names it.
#include <cstdint>
#include <string>

#include "core/Sources/showdata/song_data.h"

namespace packaging_test {

// "12A|3": the name of the bar the tick lies in and its beat.
inline std::string BarAt(const zarn_midi::SongData& song, uint32_t tick) {
    std::string bar;
    uint32_t beat = 0;
    for (const auto& b : song.GetTimeline().GetBarsBeats()) {
        if (b.abs_time() > tick) break;
        bar = std::string(b.bar_name());
        beat = b.beat_number();
    }
    return bar + "|" + std::to_string(beat);
}

}  // namespace packaging_test
