/*
 * Indexes a song's beat records by bar in one pass at construction, then answers tick lookups by
 * binary search over the same records. A record with beat number 1 opens a new bar, and the beats
 * after it are filed under that bar's start tick. The searches need the inherited records to be in
 * tick order, and NearestPosition combines them to pick the closer neighbour.
 */
#include "musical_ui/controllers/Sources/bars_beats_event_sequence.h"

#include <algorithm>
#include <stdexcept>

namespace zarn::qt {

namespace {
// Key of the entry for beats that precede the first bar start; that entry keeps start tick 0 and
// the name "Unk".
constexpr uint32_t kNoBar = 0xFFFFFFFF;

// A beat number that comes twice in one bar is listed twice in beatNames, while beatTicks keeps
// the later tick.
void AddBeat(BarEntry& entry, uint32_t beatNumber, uint32_t tick) {
    std::string name = std::to_string(beatNumber);
    entry.beatNames.push_back(name);
    entry.beatTicks[name] = tick;
}
}  // namespace

uint32_t BarEntry::BeatTick(const std::string& beatName) const {
    const auto found = beatTicks.find(beatName);
    if (found == beatTicks.end()) throw std::out_of_range("invalid unordered_map<K, T> key");
    return found->second;
}

BarsBeatsEventSequence::BarsBeatsEventSequence(const TL::TimelineSequence<TL::BarsBeats>& source)
    : TL::TimelineSequence<TL::BarsBeats>(source) {
    uint32_t barTick = kNoBar;
    for (const TL::BarsBeats& record : events_) {
        if (record.beat_number() == 1) {
            // Comparing with the previous bar alone is enough in tick order, and kNoBar lets a
            // first bar at tick 0 pass.
            if (record.abs_time() == barTick) throw std::runtime_error("barBeat with duplicate tick index.");
            barTick = record.abs_time();
            BarEntry& entry = bars[barTick];
            entry.startTick = barTick;
            entry.barName = record.bar_number();
        }
        // Beats before the first bar start collect in a default entry.
        AddBeat(bars[barTick], record.beat_number(), record.abs_time());
    }
}

BarEntry BarsBeatsEventSequence::BarAt(size_t i) const { return bars.nth(i)->second; }

// The records are in tick order, so both scans are binary searches.
size_t BarsBeatsEventSequence::LastAtOrBefore(uint32_t t) const {
    const auto after = std::upper_bound(events_.begin(), events_.end(), t,
                                        [](uint32_t tick, const TL::BarsBeats& r) { return tick < r.abs_time(); });
    // With records at 0, 480 and 960, a t of 500 gives 1, but 960 gives 3, so a caller must clamp
    // before indexing.
    if (after == events_.end()) return events_.size();
    const auto i = static_cast<size_t>(after - events_.begin());
    return i == 0 ? 0 : i - 1;
}

size_t BarsBeatsEventSequence::FirstAtOrAfter(uint32_t t) const {
    const auto first = std::lower_bound(events_.begin(), events_.end(), t,
                                        [](const TL::BarsBeats& r, uint32_t tick) { return r.abs_time() < tick; });
    return static_cast<size_t>(first - events_.begin());
}

uint32_t BarsBeatsEventSequence::NearestPosition(uint32_t t) const {
    const size_t count = events_.size();
    if (count == 0) return 0;
    // For the same records and t = 700, after is 960 and before is 480; 260 is not less than 220,
    // so 480 is returned.
    const uint32_t after = events_[std::min(FirstAtOrAfter(t), count - 1)].abs_time();
    const uint32_t before = events_[std::min(LastAtOrBefore(t), count - 1)].abs_time();
    // Unsigned differences, as the index always did: a t outside the records
    // wraps one side around and the nearer end wins.
    return (after - t) < (t - before) ? after : before;
}

}  // namespace zarn::qt
