/*
 * Turns the tempo changes inside a span into tick lengths, scaled from the length of a tick at its
 * start.
 */
#include "engine/Sources/kestrun/span_timing.h"

#include <algorithm>
#include <vector>

namespace ke2 {

EventTiming SpanTiming(const TL::TimelineSequence<TL::Tempo>& tempos, unsigned int from, unsigned int to,
                       double startMicroseconds, double microsecondsPerTick) {
    const auto after = [](unsigned int tick, const TL::Tempo& tempo) { return tick < tempo.abs_time(); };
    // Finds the first change after from; one exactly on from already counts in
    // microsecondsPerTick. For 100 to 120 with changes at 100, 110 and 120, only 110 is kept.
    const auto first = std::upper_bound(tempos.begin(), tempos.end(), from, after);
    const auto last = std::upper_bound(first, tempos.end(), to > from ? to - 1 : from, after);
    if (first == last || first == tempos.begin() || first[-1].microseconds() == 0) {
        return EventTiming{from, startMicroseconds, microsecondsPerTick};
    }
    // The length of a tick at from, per microsecond a quarter note of the
    // tempo in force there.
    const double perQuarterMicrosecond = microsecondsPerTick / static_cast<double>(first[-1].microseconds());
    std::vector<EventTiming::TempoChange> changes;
    for (auto tempo = first; tempo != last; ++tempo) {
        // With 1000 microseconds a tick at tempo 500000, a change to 250000 gives 500.
        changes.push_back({tempo->abs_time(), perQuarterMicrosecond * static_cast<double>(tempo->microseconds())});
    }
    return EventTiming{from, startMicroseconds, microsecondsPerTick, std::move(changes)};
}

}  // namespace ke2
