/*
 * Looks up which signature names a tonic's pitch class, using one table per mode.
 */
#include "core/Sources/keys/key_ords.h"

// Where two spellings share a pitch class, one is chosen: major order 1 gives -5 (Db), not 7 (C#).
KeyOrds::KeyOrds()
    : modes{
          {{0, 0}, {1, -5}, {2, 2}, {3, -3}, {4, 4}, {5, -1}, {6, -6}, {7, 1}, {8, -4}, {9, 3}, {10, -2}, {11, 5}},
          {{0, -3}, {1, 4}, {2, -1}, {3, 6}, {4, 1}, {5, -4}, {6, 3}, {7, -2}, {8, 5}, {9, 0}, {10, -5}, {11, 2}},
      } {}

std::optional<int16_t> KeyOrds::Sharps(int16_t mode, int16_t order) const {
    // Mode comes from files: anything but a table row has no answer.
    if (mode < 0 || static_cast<size_t>(mode) >= modes.size()) return std::nullopt;
    const auto& byOrder = modes[static_cast<size_t>(mode)];
    const auto found = byOrder.find(order);
    if (found == byOrder.end()) return std::nullopt;
    return found->second;
}
