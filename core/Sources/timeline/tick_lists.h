#pragma once
// Lists of bar and beat ticks, on which the editor and the player lay their
// grids.
#include <cstdint>
#include <list>

#include "core/Sources/changelog/change_log_sequence.h"
#include "core/Sources/changelog/click.h"
#include "core/Sources/sequences/timeline_sequence.h"
#include "core/Sources/timeline/bars_beats.h"
#include "core/Sources/timeline/meter.h"
#include "zarn_core_export.h"

namespace TL {

// The ticks of the bar lines (beat 1), walking the entries in order up to
// the first one past `limit`; an entry at the limit counts.
ZARN_CORE_API std::list<uint32_t> CreateBarTicks(const TimelineSequence<BarsBeats>& bars, uint32_t limit);
// The ticks of all beats, walked the same way.
ZARN_CORE_API std::list<uint32_t> CreateBeatTicks(const TimelineSequence<BarsBeats>& bars, uint32_t limit);
// The beat ticks with the subdivisions of the click edits added, ascending
// (a subdivision on a beat occurs twice). A click edit adds nothing when it
// starts at or past the limit, when no meter is in force at its start, or
// when its step in whole ticks is 0; it stops before passing 2^32 - 1.
ZARN_CORE_API std::list<uint32_t> CreateBeatTicks(const TimelineSequence<BarsBeats>& bars,
                                                  const CL::ChangeLogSequence<CL::Click>& clicks,
                                                  const TimelineSequence<Meter>& meters, uint32_t limit,
                                                  uint32_t ppqn);

}  // namespace TL
