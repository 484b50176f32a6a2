/*
 * Holds a tempo as microseconds per quarter note and derives rates and durations from it. The
 * resolution is not stored: methods that deal in ticks take it as ppqn, the ticks per quarter
 * note.
 */
#pragma once
// A tempo change: microseconds per quarter note from this tick on.
#include <cstdint>
#include <ostream>

#include "core/Sources/timeline/entry.h"
#include "kit/cout_buffer.h"
#include "zarn_core_export.h"

namespace TL {

class ZARN_CORE_API Tempo {
public:
    static constexpr uint8_t evt_code = 'F';

    Tempo() = default;
    explicit Tempo(uint32_t tick) : tick_(tick) {}
    Tempo(uint32_t tick, uint32_t microseconds) : tick_(tick), microseconds_(microseconds) {}

    uint8_t code() const { return evt_code; }
    uint32_t abs_time() const { return tick_; }
    void abs_time(uint32_t tick) { tick_ = tick; }
    uint32_t microseconds() const { return microseconds_; }
    void microseconds(uint32_t value) { microseconds_ = value; }

    // Beats per minute for a beat of `clocks` MIDI clocks (24 a quarter).
    double bpm(uint8_t clocks) const;
    // The length of 24 ticks in microseconds, rounded: 500000 at ppqn 192 gives 500000 x 24 / 192
    // = 62500.
    uint32_t micros_per_clock(uint16_t ppqn) const;
    // Rounded to whole nanoseconds: 500000 at ppqn 192 gives 2604167. A ppqn of 0 gives the
    // largest uint32_t, or 0 when the tempo is 0 as well.
    uint32_t nanos_per_tick(uint16_t ppqn) const;
    // A clock is 1/24 of a quarter: 500000 us gives about 0.0208 s.
    double seconds_per_clock() const;
    // Seconds per tick.
    double tick_time(uint16_t ppqn) const;

    bool operator<(const Tempo& other) const { return tick_ < other.tick_; }

    void WriteString(std::ostream& out) const { Text(out); }
    void WriteString(kit::CoutBuffer& out) const { Text(out); }

private:
    template <class Sink>
    void Text(Sink& out) const {
        out << "Tempo(" << "abs_time=" << tick_ << ", " << "microseconds=" << microseconds_ << ")";
    }

    uint32_t tick_ = 0;
    // The default 0 makes bpm infinite, and Timeline refuses such an entry when it reads a block.
    uint32_t microseconds_ = 0;
};

inline bool operator==(const Tempo& a, const Tempo& b) {
    return a.abs_time() == b.abs_time() && a.microseconds() == b.microseconds();
}
inline bool operator!=(const Tempo& a, const Tempo& b) { return !(a == b); }

static_assert(sizeof(Tempo) == 8 && std::is_trivially_copyable_v<Tempo> && std::is_standard_layout_v<Tempo>);
static_assert(TimelineEntry<Tempo>);

}  // namespace TL
