#pragma once
// Where the data's events of one span of ticks play inside their MIDI clock,
// in microseconds after the clock's start: the span's first tick at
// startMicroseconds, each later tick microsecondsPerTick after the one
// before, and from each tempo change inside the span on at that change's
// length of a tick. Set by the engine for each span it fills, since only it
// knows the clock's length in time. The default (no span) plays everything
// at once.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

struct EventTiming {
    // From `tick` on, a tick lasts `microsecondsPerTick`.
    struct TempoChange {
        unsigned int tick = 0;
        double microsecondsPerTick = 0.0;
    };

    EventTiming() = default;
    EventTiming(unsigned int from, double start, double perTick, std::vector<TempoChange> changes = {})
        : fromTick(from), startMicroseconds(start), microsecondsPerTick(perTick), tempoChanges(std::move(changes)) {}

    unsigned int fromTick = 0;
    double startMicroseconds = 0.0;
    double microsecondsPerTick = 0.0;
    // Ascending, each after fromTick.
    std::vector<TempoChange> tempoChanges;

    // The span's start: where what the span adds besides the data's own
    // events (state, silencing) plays, after what came before it.
    std::uint32_t Start() const { return Clamp(startMicroseconds); }
    // A tick before the span plays at its start.
    std::uint32_t DelayOf(unsigned int tick) const { return Clamp(MicrosecondsAt(tick)); }
    // Where the tick lies after the clock's start, unrounded.
    double MicrosecondsAt(unsigned int tick) const {
        double at = startMicroseconds;
        unsigned int from = fromTick;
        double perTick = microsecondsPerTick;
        for (const TempoChange& change : tempoChanges) {
            if (change.tick >= tick) break;
            const unsigned int changeTick = std::max(change.tick, from);
            at += static_cast<double>(changeTick - from) * perTick;
            from = changeTick;
            perTick = change.microsecondsPerTick;
        }
        return tick > from ? at + static_cast<double>(tick - from) * perTick : at;
    }

private:
    static std::uint32_t Clamp(double microseconds) {
        if (!(microseconds > 0.0)) return 0;
        constexpr double kMax = std::numeric_limits<std::uint32_t>::max();
        return static_cast<std::uint32_t>(std::min(std::llround(microseconds), static_cast<long long>(kMax)));
    }
};
