#include "core/Sources/timeline/tempo.h"

#include "core/Sources/timeline/rounding.h"

namespace TL {

// Left to right in double precision; a zero tempo or divisor gives inf or
// NaN, and the integer results of those saturate instead of being undefined.

double Tempo::bpm(uint8_t clocks) const { return 1.44e9 / (static_cast<double>(microseconds_) * clocks); }

uint32_t Tempo::micros_per_clock(uint16_t ppqn) const {
    return detail::Round<uint32_t>(static_cast<double>(microseconds_) * 24.0 / ppqn);
}

uint32_t Tempo::nanos_per_tick(uint16_t ppqn) const {
    return detail::Round<uint32_t>(static_cast<double>(microseconds_) / ppqn * 1000.0);
}

double Tempo::seconds_per_clock() const { return static_cast<double>(microseconds_) / 24.0 / 1000000.0; }

double Tempo::tick_time(uint16_t ppqn) const { return static_cast<double>(microseconds_) / ppqn / 1000000.0; }

}  // namespace TL
