#pragma once
// The one key signature per pitch class that names a transposed key, by mode.
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "zarn_core_export.h"

class ZARN_CORE_API KeyOrds {
public:
    // Fills both modes.
    KeyOrds();

    // The sharps naming `order` in `mode`; nothing for a mode other than 0
    // or 1 or an order outside 0..11.
    std::optional<int16_t> Sharps(int16_t mode, int16_t order) const;

    // Indexed by mode (0 major, 1 minor): order -> sharps.
    std::vector<std::map<int16_t, int16_t>> modes;
};
