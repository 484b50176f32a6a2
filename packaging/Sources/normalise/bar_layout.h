#pragma once
// The bars the show's timeline lays out from a song's meters, computed with
// the timeline's own meter arithmetic: the lead-in bar's length, how many
// bars and beats a song holds, and which bar a tick falls in.
#include <cstdint>
#include <vector>

#include "core/Sources/timeline/meter.h"

namespace zarn::packaging {

// Whether the timeline can lay bars out on this meter at this ppqn.
bool CanLayOut(const TL::Meter& meter, uint16_t ppqn);
// One bar of the meter, as the song start is computed.
uint32_t BarTicks(const TL::Meter& meter, uint16_t ppqn);

class BarLayout {
public:
    // Meters ascending by tick, the first at tick 0, each one CanLayOut;
    // the bars cover the ticks before `end`.
    BarLayout(const std::vector<TL::Meter>& meters, uint16_t ppqn, uint64_t end);

    uint64_t BarCount() const { return bars_; }
    uint64_t BeatCount() const { return beats_; }
    // The number of the bar holding the tick (0 is the first bar).
    uint64_t BarAt(uint64_t tick) const;
    // The tick the bar begins at (0 is the first bar); past the last bar laid
    // out, as the last meter would go on.
    uint64_t BarStart(uint64_t bar) const;

private:
    struct Span {
        uint64_t start;
        uint64_t firstBar;
        uint64_t barTicks;
    };
    std::vector<Span> spans_;
    uint64_t bars_ = 0;
    uint64_t beats_ = 0;
};

}  // namespace zarn::packaging
