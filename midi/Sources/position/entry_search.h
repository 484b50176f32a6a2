#pragma once
// Binary searches over the tracker's sequences, by tick. Entries of the
// timeline and change-log edits alike are found by abs_time() (an edit's
// start). Sequences read from files may be out of order; the searches then
// give a wrong entry, never one outside the sequence.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>

namespace position_detail {

// The entry in force at the tick, searched from `from` to the end: the last
// entry at or before the tick (the last of several at the same tick); when
// none of that range lies at or before it, `from` itself. Searching from
// the current index makes an advance move only forward. The sequence must
// not be empty and `from` must lie inside it.
template <class Sequence>
std::size_t EntryInForce(const Sequence& sequence, std::size_t from, uint32_t tick) {
    const auto first = sequence.begin() + static_cast<std::ptrdiff_t>(from);
    const auto after = std::upper_bound(first, sequence.end(), tick,
                                        [](uint32_t t, const auto& entry) { return t < entry.abs_time(); });
    if (after == first) return from;
    return static_cast<std::size_t>(std::distance(sequence.begin(), after)) - 1;
}

// Null when the sequence is empty; otherwise the entry in force from the first.
template <class Sequence>
const typename Sequence::value_type* EntryInForceOrNull(const Sequence& sequence, uint32_t tick) {
    if (sequence.size() == 0) return nullptr;
    return &sequence[EntryInForce(sequence, 0, tick)];
}

}  // namespace position_detail
