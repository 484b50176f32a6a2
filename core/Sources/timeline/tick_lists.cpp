#include "core/Sources/timeline/tick_lists.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "core/Sources/timeline/meter_in_force.h"
#include "core/Sources/timeline/rounding.h"

namespace TL {
namespace {

template <class Out>
void AppendBeats(const TimelineSequence<BarsBeats>& bars, uint32_t limit, bool barLinesOnly, Out& out) {
    for (const BarsBeats& entry : bars) {
        if (entry.abs_time() > limit) break;
        if (!barLinesOnly || entry.beat_number() == 1) out.push_back(entry.abs_time());
    }
}

// The distance between subdivisions: (length x 24 div q) x (ppqn div 24), the
// click length in MIDI clocks times whole ticks per MIDI clock. 0 when it
// cannot advance, including a length that is not positive and q = 0.
uint64_t SubdivisionStep(const CL::Click& click, const Meter& meter, uint32_t ppqn) {
    const int length = click.int_value();
    if (length <= 0) return 0;
    const uint64_t clocks = detail::Quotient<uint64_t>(static_cast<uint64_t>(length) * 24u, meter.notated_32_per_quarter());
    return clocks * (ppqn / 24u);  // below 2^36 x 2^28: no overflow
}

}  // namespace

std::list<uint32_t> CreateBarTicks(const TimelineSequence<BarsBeats>& bars, uint32_t limit) {
    std::list<uint32_t> ticks;
    AppendBeats(bars, limit, true, ticks);
    return ticks;
}

std::list<uint32_t> CreateBeatTicks(const TimelineSequence<BarsBeats>& bars, uint32_t limit) {
    std::list<uint32_t> ticks;
    AppendBeats(bars, limit, false, ticks);
    return ticks;
}

std::list<uint32_t> CreateBeatTicks(const TimelineSequence<BarsBeats>& bars,
                                    const CL::ChangeLogSequence<CL::Click>& clicks,
                                    const TimelineSequence<Meter>& meters, uint32_t limit, uint32_t ppqn) {
    // Gathered and sorted in a vector: the ticks are plain numbers, so an
    // unstable sort gives the same list as a stable one.
    std::vector<uint32_t> ticks;
    ticks.reserve(bars.size());
    AppendBeats(bars, limit, false, ticks);

    for (const CL::Click& click : clicks) {
        if (click.start() >= limit) break;
        const Meter* meter = MeterInForce(meters, click.start());
        if (meter == nullptr) continue;
        const uint64_t step = SubdivisionStep(click, *meter, ppqn);
        if (step == 0 || step > std::numeric_limits<uint32_t>::max()) continue;
        // 64-bit, so the next tick never wraps: past 2^32 - 1 it is past the end.
        const uint64_t end = click.end();
        for (uint64_t t = click.start() + step; t < end; t += step) {
            ticks.push_back(static_cast<uint32_t>(t));
            if (t + step > limit) break;
        }
    }
    std::sort(ticks.begin(), ticks.end());
    return std::list<uint32_t>(ticks.begin(), ticks.end());
}

}  // namespace TL
