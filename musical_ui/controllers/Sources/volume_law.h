#pragma once
// The volume law that ties every volume control and the level meter
// together. A volume control holds a position p in [e^(-80/25), 1]; its level
// is 25 ln p dB (-80 dB to 0 dB) and its linear gain 10^(level / 20), about
// p^2.8782. The QML sliders and the meter compute the same law in JavaScript;
// the audio manager and the mixer models use these functions.
#include <cmath>

namespace zarn::qt::volume_law {

// Decibels per natural-log unit of the position.
inline constexpr double kDbPerLogPosition = 25.0;
// Lowest position, shown as -80 dB: e^(-80/25).
inline constexpr double kMinimumPosition = 0.04076220398;
inline constexpr double kMaximumPosition = 1.0;
// The sliders' zero mark at -6 dB: e^(-6/25).
inline constexpr double kZeroMarkPosition = 0.7866278611;

// Level in dB of a position; -infinity for a position of 0 or less.
inline double PositionToDb(double position) {
    if (position <= 0.0) return -INFINITY;
    return kDbPerLogPosition * std::log(position);
}

// Position of a typed level.
inline double DbToPosition(double db) { return std::exp(db / kDbPerLogPosition); }

// The gain of the lowest position, -80 dB: the quietest level the program
// plays. A lower one that a command asks for plays at it, so what the header
// reads is what is heard.
inline constexpr double kMinimumGain = 1e-4;

// The gain a command's level plays at: raised to -80 dB when below it.
inline double FlooredGain(double gain) { return gain < kMinimumGain ? kMinimumGain : gain; }

// Linear gain of a position (1 at 0 dB); 0 for a position of 0 or less.
inline double PositionToGain(double position) {
    if (position <= 0.0) return 0.0;
    return std::pow(10.0, PositionToDb(position) / 20.0);
}

// Position at which a volume slider gives this gain; the meter lights as far.
// A gain of 0 or less gives 0; a gain above 1 a position above 1.
inline double GainToPosition(double gain) {
    if (gain <= 0.0) return 0.0;
    return std::exp(20.0 * std::log10(gain) / kDbPerLogPosition);
}

}  // namespace zarn::qt::volume_law
