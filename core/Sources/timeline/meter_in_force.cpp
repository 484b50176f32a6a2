/*
 * Finds the governing meter by stepping back from the first later one.
 */
#include "core/Sources/timeline/meter_in_force.h"

#include <algorithm>

namespace TL {

const Meter* MeterInForce(const TimelineSequence<Meter>& meters, uint32_t tick) {
    const auto after = std::upper_bound(meters.begin(), meters.end(), tick);
    if (after == meters.begin()) return nullptr;
    // With meters at 0 and 960, tick 959 gives the first and 960 the second.
    return &*std::prev(after);
}

}  // namespace TL
