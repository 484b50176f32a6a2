/*
 * Turns a list of meters into runs of equally long bars and converts between ticks and bar
 * numbers. The constructor makes one span for each meter that still has ticks to cover, and BarAt
 * and BarStart search those spans. Each meter must pass CanLayOut first, since the constructor
 * divides by the bar's length.
 */
#include "packaging/Sources/normalise/bar_layout.h"

#include <algorithm>
#include <cmath>

namespace zarn::packaging {
namespace {

struct BarShape {
    uint32_t P = 0;  // ticks per beat
    uint32_t W = 0;  // whole beats
    uint32_t R = 0;  // ticks of the part beat
};

// As the timeline lays a meter's bars out: W beats of P ticks and a part beat of R.
BarShape ShapeOf(const TL::Meter& meter, uint16_t ppqn) {
    BarShape shape;
    const double B = meter.beats_per_measure();
    // The shape stays all zero here, which CanLayOut refuses.
    if (!std::isfinite(B) || B <= 0 || B > 1e6) return shape;
    shape.P = meter.ticks_per_beat(ppqn);
    shape.W = static_cast<uint32_t>(std::floor(B));
    // A bar of 2.5 beats at 480 ticks a beat gives W = 2 and R = 240.
    shape.R = static_cast<uint32_t>((B - std::floor(B)) * shape.P);
    return shape;
}

}  // namespace

bool CanLayOut(const TL::Meter& meter, uint16_t ppqn) {
    if (meter.numerator() == 0 || meter.denominator() == 0 || meter.denominator() > 32 ||
        meter.clocks_per_click() == 0 || meter.notated_32_per_quarter() == 0) {
        return false;
    }
    const BarShape shape = ShapeOf(meter, ppqn);
    return shape.P != 0 && (shape.W != 0 || shape.R != 0) && BarTicks(meter, ppqn) != 0;
}

uint32_t BarTicks(const TL::Meter& meter, uint16_t ppqn) {
    const double ticks = meter.ticks_per_beat(ppqn) * meter.beats_per_measure();
    if (!std::isfinite(ticks) || ticks < 0) return 0;
    return ticks >= 4294967295.0 ? UINT32_MAX : static_cast<uint32_t>(ticks);
}

BarLayout::BarLayout(const std::vector<TL::Meter>& meters, uint16_t ppqn, uint64_t end) {
    uint64_t t = meters.empty() ? 0 : meters.front().abs_time();
    for (size_t i = 0; i < meters.size(); ++i) {
        const BarShape shape = ShapeOf(meters[i], ppqn);
        const uint64_t regionEnd = i + 1 < meters.size() ? meters[i + 1].abs_time() : end;
        // The previous meter's last bar may already reach past this whole region; the meter then
        // gets no bar.
        if (t >= regionEnd) continue;
        const uint64_t barTicks = uint64_t{shape.W} * shape.P + shape.R;
        // Rounded up, so a bar once begun is finished before the next meter starts. 2000 ticks in
        // bars of 1920 give 2 bars, and t moves on by 3840.
        const uint64_t bars = (regionEnd - t + barTicks - 1) / barTicks;
        spans_.push_back(Span{t, bars_, barTicks});
        bars_ += bars;
        // A part beat counts as one beat, so a bar of 2.5 beats adds 3.
        beats_ += bars * (shape.W + (shape.R != 0 ? 1 : 0));
        t += bars * barTicks;
    }
}

uint64_t BarLayout::BarAt(uint64_t tick) const {
    // Finds the first span starting after the tick; the one before it holds the tick.
    auto after = std::upper_bound(spans_.begin(), spans_.end(), tick,
                                  [](uint64_t value, const Span& span) { return value < span.start; });
    if (after == spans_.begin()) return 0;
    const Span& span = *(after - 1);
    return span.firstBar + (tick - span.start) / span.barTicks;
}

uint64_t BarLayout::BarStart(uint64_t bar) const {
    auto after = std::upper_bound(spans_.begin(), spans_.end(), bar,
                                  [](uint64_t value, const Span& span) { return value < span.firstBar; });
    if (after == spans_.begin()) return 0;
    const Span& span = *(after - 1);
    return span.start + (bar - span.firstBar) * span.barTicks;
}

}  // namespace zarn::packaging
