/*
 * Compares marker sequences by event equality alone, and ambient sequences by their sound
 * properties as well.
 */
#include "core/Sources/changelog/sequence_equality.h"

namespace CL {

bool operator==(const MarkerSequence& a, const MarkerSequence& b) { return SameEvents(a, b); }

bool SameAmbients(const ChangeLogSequence<SfxAmbient>& a, const ChangeLogSequence<SfxAmbient>& b) {
    if (!SameEvents(a, b)) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // Sizes already matched in SameEvents, so b[i] exists.
        if (!(a[i].sfx_properties() == b[i].sfx_properties())) return false;
    }
    return true;
}

}  // namespace CL
