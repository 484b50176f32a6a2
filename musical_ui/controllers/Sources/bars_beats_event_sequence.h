#pragma once
// One song's bars and beats for the timeline: the records in tick order, an
// index of the bars by start tick (in the order the bars were added, which is
// tick order) and the lookup of the record nearest to a tick. Immutable after
// construction; a refresh replaces the whole object.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include <tsl/ordered_map.h>

#include "core/Sources/sequences/timeline_sequence.h"
#include "core/Sources/timeline/bars_beats.h"

namespace zarn::qt {

struct BarEntry {
    uint32_t startTick = 0;
    std::string barName = "Unk";
    std::vector<std::string> beatNames;
    std::unordered_map<std::string, uint32_t> beatTicks;

    // Throws std::out_of_range for a beat name the bar lacks.
    uint32_t BeatTick(const std::string& beatName) const;
};

class BarsBeatsEventSequence : public TL::TimelineSequence<TL::BarsBeats> {
public:
    // Throws std::runtime_error "barBeat with duplicate tick index." when two
    // consecutive bars start on one tick.
    explicit BarsBeatsEventSequence(const TL::TimelineSequence<TL::BarsBeats>& source);

    size_t BarCount() const { return bars.size(); }
    BarEntry BarAt(size_t i) const;

    // The tick of the record nearest to t; a tie gives the earlier record,
    // no records give 0.
    uint32_t NearestPosition(uint32_t t) const;
    // Position of the last record at or before t (0 when t precedes every
    // record, the count when no record follows t).
    size_t LastAtOrBefore(uint32_t t) const;
    // Position of the first record at or after t (the count when none).
    size_t FirstAtOrAfter(uint32_t t) const;

private:
    tsl::ordered_map<uint32_t, BarEntry> bars;
};

}  // namespace zarn::qt
