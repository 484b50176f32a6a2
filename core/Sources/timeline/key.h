/*
 * Holds a key signature as a tick, a count of sharps or flats and a mode, in a plain value whose
 * memory image is its stored record. The name is not kept but looked up through Keys from mode and
 * sharps on each call. Ordering uses the tick alone while equality compares all three fields, so
 * two different keys at one tick are neither less nor equal.
 */
#pragma once
// A key signature change, as a MIDI key signature carries it.
#include <cstdint>
#include <ostream>
#include <string>

#include "core/Sources/keys/keys.h"
#include "core/Sources/timeline/entry.h"
#include "kit/cout_buffer.h"
#include "zarn_core_export.h"

namespace TL {

class ZARN_CORE_API Key {
public:
    // Timeline's reading constructor picks the key sequence by this byte, so changing it breaks
    // blocks already stored.
    static constexpr uint8_t evt_code = 'H';

    Key() = default;
    explicit Key(uint32_t tick) : tick_(tick) {}
    Key(uint32_t tick, short sharps, short mode) : tick_(tick), sharps_(sharps), mode_(mode) {}

    uint8_t code() const { return evt_code; }
    uint32_t abs_time() const { return tick_; }
    void abs_time(const uint32_t& tick) { tick_ = tick; }
    // Negative for flats.
    short sharps() const { return sharps_; }
    void sharps(const short& value) { sharps_ = value; }
    // 0 major, 1 minor.
    short mode() const { return mode_; }
    void mode(const short& value) { mode_ = value; }

    // The key's name after transposing by `semitones`.
    std::string name(short semitones) const { return Keys::getTransposedName(mode_, sharps_, semitones); }

    bool operator<(const Key& other) const { return tick_ < other.tick_; }

    void WriteString(std::ostream& out) const { Text(out); }
    void WriteString(kit::CoutBuffer& out) const { Text(out); }

private:
    // One template serves both sinks, which keeps their texts the same.
    template <class Sink>
    void Text(Sink& out) const {
        out << "Key(" << "abs_time=" << tick_ << ", " << "sharps=" << sharps_ << ", " << "mode=" << mode_ << ", "
            << "name=" << Keys::keyNameFromSig(mode_, sharps_) << ")";
    }

    uint32_t tick_ = 0;
    int16_t sharps_ = 0;
    int16_t mode_ = 0;
};

inline bool operator==(const Key& a, const Key& b) {
    return a.abs_time() == b.abs_time() && a.sharps() == b.sharps() && a.mode() == b.mode();
}
inline bool operator!=(const Key& a, const Key& b) { return !(a == b); }

// 4 + 2 + 2 bytes without padding: a field added or widened changes the stored record, and the
// build stops here.
static_assert(sizeof(Key) == 8 && std::is_trivially_copyable_v<Key> && std::is_standard_layout_v<Key>);
static_assert(TimelineEntry<Key>);

}  // namespace TL
