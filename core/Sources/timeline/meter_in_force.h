#pragma once
// The meter that governs a tick.
#include <cstdint>

#include "core/Sources/sequences/timeline_sequence.h"
#include "core/Sources/timeline/meter.h"
#include "zarn_core_export.h"

namespace TL {

// The last meter whose tick is not above `tick` (a binary search over a
// sequence in tick order); null when the first meter comes later or there
// is none.
ZARN_CORE_API const Meter* MeterInForce(const TimelineSequence<Meter>& meters, uint32_t tick);

}  // namespace TL
