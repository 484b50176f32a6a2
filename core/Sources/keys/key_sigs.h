#pragma once
// Key names and tonic pitch classes of every key signature, by mode.
#include <cstdint>
#include <map>
#include <vector>

#include "core/Sources/keys/key_sig_value.h"
#include "zarn_core_export.h"

class ZARN_CORE_API KeySigs {
public:
    // Fills both modes.
    KeySigs();

    // The entry for (mode, sharps); an empty name and order 0 for a mode
    // other than 0 or 1 or sharps outside -7..7.
    const KeySigValue& Find(int16_t mode, int16_t sharps) const;

    // Indexed by mode (0 major, 1 minor): sharps -> name and order.
    std::vector<std::map<int16_t, KeySigValue>> modes;
};
