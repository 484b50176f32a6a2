#pragma once
// Where the data's events of one span of ticks play inside their MIDI clock,
// in microseconds after the clock's start: the span's first tick at
// startMicroseconds, each later tick microsecondsPerTick after the one
// before. Set by the engine for each span it fills, since only it knows the
// clock's length in time. The default (no span) plays everything at once.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

struct EventTiming {
    unsigned int fromTick = 0;
    double startMicroseconds = 0.0;
    double microsecondsPerTick = 0.0;

    // The span's start: where what the span adds besides the data's own
    // events (state, silencing) plays, after what came before it.
    std::uint32_t Start() const { return Clamp(startMicroseconds); }
    // A tick before the span plays at its start.
    std::uint32_t DelayOf(unsigned int tick) const {
        const double ticks = tick > fromTick ? static_cast<double>(tick - fromTick) : 0.0;
        return Clamp(startMicroseconds + ticks * microsecondsPerTick);
    }

private:
    static std::uint32_t Clamp(double microseconds) {
        if (!(microseconds > 0.0)) return 0;
        constexpr double kMax = std::numeric_limits<std::uint32_t>::max();
        return static_cast<std::uint32_t>(std::min(std::llround(microseconds), static_cast<long long>(kMax)));
    }
};
