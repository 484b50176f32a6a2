#pragma once
// Equality of two sequences of one kind: the same number of events, equal
// pairwise in order by the event equality of the kind.
#include <cstddef>

#include "core/Sources/changelog/change_log_sequence.h"
#include "core/Sources/changelog/marker_sequence.h"
#include "core/Sources/changelog/sfx_ambient.h"
#include "core/Sources/sequences/sequence_template.h"
#include "zarn_core_export.h"

namespace CL {

template <class T>
bool SameEvents(const cmn::SequenceTemplate<T>& a, const cmn::SequenceTemplate<T>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const cmn::ZarnEvent& left = a[i];
        if (!left.operator==(b[i])) return false;
    }
    return true;
}

template <class T>
bool operator==(const ChangeLogSequence<T>& a, const ChangeLogSequence<T>& b) {
    return SameEvents(a, b);
}

ZARN_CORE_API bool operator==(const MarkerSequence& a, const MarkerSequence& b);

// Ambient sounds compare as ranges (paired events) and by what they play:
// a round trip that loses an ambient's sound must not compare equal.
ZARN_CORE_API bool SameAmbients(const ChangeLogSequence<SfxAmbient>& a, const ChangeLogSequence<SfxAmbient>& b);

}  // namespace CL
