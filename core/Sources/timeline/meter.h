#pragma once
// A time signature change. The denominator is the note value itself (4, 8),
// not the power of two a MIDI time signature carries.
#include <cstdint>
#include <ostream>
#include <vector>

#include "core/Sources/timeline/entry.h"
#include "kit/cout_buffer.h"
#include "zarn_core_export.h"

namespace TL {

class ZARN_CORE_API Meter {
public:
    static constexpr uint8_t evt_code = 'J';

    Meter() = default;
    explicit Meter(uint32_t tick) : tick_(tick) {}
    Meter(uint32_t tick, uint8_t numerator, uint8_t denominator, uint8_t clocksPerClick, uint8_t notated32PerQuarter)
        : tick_(tick),
          numerator_(numerator),
          denominator_(denominator),
          clocksPerClick_(clocksPerClick),
          notated32PerQuarter_(notated32PerQuarter) {}
    // The four data bytes of a MIDI time signature: numerator, power of two
    // of the denominator, clocks per click, notated 32nds per quarter. A power
    // of 8 or more leaves no 8-bit denominator: it is stored as 0.
    Meter(uint32_t tick, const uint8_t* data);

    uint8_t code() const { return evt_code; }
    uint32_t abs_time() const { return tick_; }
    void abs_time(const uint32_t& tick) { tick_ = tick; }
    uint8_t numerator() const { return numerator_; }
    void numerator(const uint8_t& value) { numerator_ = value; }
    uint8_t denominator() const { return denominator_; }
    void denominator(const uint8_t& value) { denominator_ = value; }
    // MIDI clocks (24 a quarter) per metronome click.
    uint8_t clocks_per_click() const { return clocksPerClick_; }
    void clocks_per_click(const uint8_t& value) { clocksPerClick_ = value; }
    uint8_t notated_32_per_quarter() const { return notated32PerQuarter_; }
    void notated_32_per_quarter(const uint8_t& value) { notated32PerQuarter_ = value; }

    // Clicks per bar.
    double beats_per_measure() const;
    // Beats per bar for a beat of `clocks` MIDI clocks.
    double GetBeatsPerMeasure(uint32_t clocks) const;
    // Notated 32nds per click, rounded; clamped to 255.
    uint8_t notated_32_per_click() const;
    // Ticks per click, rounded.
    uint32_t ticks_per_beat(uint16_t ppqn) const;
    // The click lengths (in notated 32nds) a click edit may use in this
    // meter, ascending: those of TL::allowed_click_values that divide the
    // bar and are at most two clicks long.
    std::vector<int> get_click_values() const;

    bool operator<(const Meter& other) const { return tick_ < other.tick_; }

    void WriteString(std::ostream& out) const { Text(out); }
    void WriteString(kit::CoutBuffer& out) const { Text(out); }

private:
    template <class Sink>
    void Text(Sink& out) const {
        out << "Meter(" << "abs_time=" << tick_ << ", " << "numerator=" << unsigned{numerator_} << ", "
            << "denominator=" << unsigned{denominator_} << ", " << "clocks_per_click=" << unsigned{clocksPerClick_}
            << ", " << "notated_32_per_quarter=" << unsigned{notated32PerQuarter_} << ")";
    }

    uint32_t tick_ = 0;
    uint8_t numerator_ = 0;
    uint8_t denominator_ = 0;
    uint8_t clocksPerClick_ = 0;
    uint8_t notated32PerQuarter_ = 0;
};

inline bool operator==(const Meter& a, const Meter& b) {
    return a.abs_time() == b.abs_time() && a.numerator() == b.numerator() && a.denominator() == b.denominator() &&
           a.clocks_per_click() == b.clocks_per_click() && a.notated_32_per_quarter() == b.notated_32_per_quarter();
}
inline bool operator!=(const Meter& a, const Meter& b) { return !(a == b); }

static_assert(sizeof(Meter) == 8 && std::is_trivially_copyable_v<Meter> && std::is_standard_layout_v<Meter>);
static_assert(TimelineEntry<Meter>);

}  // namespace TL
