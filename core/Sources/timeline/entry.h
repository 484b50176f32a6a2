#pragma once
// What every timeline entry shares: its in-memory image is its record in a
// timeline block, so entries are plain values on a little-endian host, and
// each compares with a bare tick for searches by tick.
#include <bit>
#include <concepts>
#include <cstdint>
#include <type_traits>

namespace TL {

static_assert(std::endian::native == std::endian::little,
              "timeline records are the raw little-endian images of the entries");

template <class E>
concept TimelineEntry = std::is_trivially_copyable_v<E> && std::is_standard_layout_v<E> && requires(const E& e) {
    { E::evt_code } -> std::convertible_to<uint8_t>;
    { e.abs_time() } -> std::same_as<uint32_t>;
};

// An entry against a tick: the tick alone, unsigned.
template <TimelineEntry E>
bool operator==(const E& entry, uint32_t tick) {
    return entry.abs_time() == tick;
}
template <TimelineEntry E>
bool operator!=(const E& entry, uint32_t tick) {
    return entry.abs_time() != tick;
}
template <TimelineEntry E>
bool operator<(const E& entry, uint32_t tick) {
    return entry.abs_time() < tick;
}
template <TimelineEntry E>
bool operator<=(const E& entry, uint32_t tick) {
    return entry.abs_time() <= tick;
}
template <TimelineEntry E>
bool operator>(const E& entry, uint32_t tick) {
    return entry.abs_time() > tick;
}
template <TimelineEntry E>
bool operator>=(const E& entry, uint32_t tick) {
    return entry.abs_time() >= tick;
}
template <TimelineEntry E>
bool operator<(uint32_t tick, const E& entry) {
    return tick < entry.abs_time();
}

}  // namespace TL
