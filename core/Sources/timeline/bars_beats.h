#pragma once
// A beat of the song: its tick, the name of its bar (up to 7 characters, so
// bars such as "12a" can exist) and its number within the bar (1 = downbeat).
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>

#include "core/Sources/timeline/entry.h"
#include "kit/cout_buffer.h"
#include "zarn_core_export.h"

namespace TL {

class ZARN_CORE_API BarsBeats {
public:
    static constexpr uint8_t evt_code = 'G';
    static constexpr size_t kBarNameBytes = 8;

    BarsBeats() = default;
    explicit BarsBeats(uint32_t tick) : tick_(tick) {}
    // Both raise TL::BarNameLengthError for a name longer than 7 characters.
    BarsBeats(uint32_t tick, const std::string& bar, uint32_t beat);
    BarsBeats(uint32_t tick, int bar, uint32_t beat);

    uint8_t code() const { return evt_code; }
    uint32_t abs_time() const { return tick_; }
    void abs_time(uint32_t tick) { tick_ = tick; }

    // The characters before the terminator, at most 8: a record from a file
    // may fill the field without one.
    std::string bar_number() const;
    // The same characters without a copy, valid while the beat is.
    std::string_view bar_name() const { return {bar_, strnlen(bar_, kBarNameBytes)}; }
    // Stores the name zero-filled; a name longer than 7 characters raises
    // TL::BarNameLengthError and keeps the previous name.
    void bar_number(const std::string& bar);
    // The decimal text of the number, as from a string.
    void bar_number(const int& bar);
    bool bar_number_is_int() const;
    // The integer at the start of the name; 0 when there is none.
    int bar_number_int() const;

    uint32_t beat_number() const { return beat_; }
    void beat_number(uint32_t beat) { beat_ = beat; }

    bool operator<(const BarsBeats& other) const { return tick_ < other.tick_; }

    void WriteString(std::ostream& out) const { Text(out); }
    void WriteString(kit::CoutBuffer& out) const { Text(out); }

private:
    template <class Sink>
    void Text(Sink& out) const {
        out << "BarsBeats(" << "abs_time=" << tick_ << ", " << "bar_number=" << bar_number() << ", "
            << "beat_number=" << beat_ << ", " << ")";
    }

    uint32_t tick_ = 0;
    char bar_[kBarNameBytes] = {};
    uint32_t beat_ = 0;
};

// Names compare up to their terminators (bytes after it do not count).
ZARN_CORE_API bool operator==(const BarsBeats& a, const BarsBeats& b);
inline bool operator!=(const BarsBeats& a, const BarsBeats& b) { return !(a == b); }

static_assert(sizeof(BarsBeats) == 16 && std::is_trivially_copyable_v<BarsBeats> &&
              std::is_standard_layout_v<BarsBeats>);
static_assert(TimelineEntry<BarsBeats>);

}  // namespace TL
