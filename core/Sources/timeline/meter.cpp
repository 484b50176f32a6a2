#include "core/Sources/timeline/meter.h"

#include "core/Sources/timeline/allowed_click_table.h"
#include "core/Sources/timeline/rounding.h"

namespace TL {
namespace {
// 32 div den, the bar's notated 32nds per numerator unit; 0 for a zero denominator.
unsigned ThirtySecondsPerUnit(uint8_t denominator) { return detail::Quotient(32u, unsigned{denominator}); }
}  // namespace

Meter::Meter(uint32_t tick, const uint8_t* data)
    : tick_(tick),
      numerator_(data[0]),
      denominator_(static_cast<uint8_t>(data[1] < 8 ? 1u << data[1] : 0u)),
      clocksPerClick_(data[2]),
      notated32PerQuarter_(data[3]) {}

// Left to right in double precision; zero clocks or 32nds per quarter give
// inf or NaN here, never an integer division by zero.

double Meter::beats_per_measure() const {
    return static_cast<double>(ThirtySecondsPerUnit(denominator_)) * (numerator_ * 24.0) / clocksPerClick_ /
           notated32PerQuarter_;
}

double Meter::GetBeatsPerMeasure(uint32_t clocks) const {
    return static_cast<double>(ThirtySecondsPerUnit(denominator_)) * (numerator_ * 24.0) / clocks /
           notated32PerQuarter_;
}

uint8_t Meter::notated_32_per_click() const { return detail::Round<uint8_t>(clocksPerClick_ / 24.0 * notated32PerQuarter_); }

uint32_t Meter::ticks_per_beat(uint16_t ppqn) const { return detail::Round<uint32_t>(clocksPerClick_ * ppqn / 24.0); }

std::vector<int> Meter::get_click_values() const {
    const unsigned bar = ThirtySecondsPerUnit(denominator_) * numerator_;
    const unsigned longest = 2u * notated_32_per_click();
    std::vector<int> values;
    // The table is ascending, so the result is too.
    for (int value : detail::kAllowedClickValues) {
        const auto length = static_cast<unsigned>(value);
        if (length <= longest && bar % length == 0) values.push_back(value);
    }
    return values;
}

}  // namespace TL
