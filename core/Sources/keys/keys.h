#pragma once
// Key names from MIDI key signatures (sharps, negative for flats; mode 0
// major, 1 minor) and their transposition. The tables are built while the
// library loads and only read afterwards, so any thread may use them.
#include <cstdint>
#include <string>

#include "core/Sources/keys/key_ords.h"
#include "core/Sources/keys/key_sigs.h"
#include "zarn_core_export.h"

class ZARN_CORE_API Keys {
public:
    static const KeyOrds ko;
    static const KeySigs ks;

    // Empty for an unknown (mode, sharps).
    static std::string keyNameFromSig(int16_t mode, int16_t sharps);
    // 0 for an unknown (mode, sharps).
    static int16_t orderFromSig(int16_t mode, int16_t sharps);
    // The name of the one signature that `ko` gives the pitch class; empty
    // for an unknown (mode, order).
    static std::string keyNameFromOrder(int16_t mode, int16_t order);
    // Whole octaves keep the key's own name ("F# Major" stays); any other
    // shift names the result the one way `ko` does.
    static std::string getTransposedName(int16_t mode, int16_t sharps, int16_t semitones);
};
