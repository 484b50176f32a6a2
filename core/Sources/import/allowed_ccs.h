#pragma once
// The controllers a voice track may carry after tick 0 when it is imported
// from a MIDI file. Built when the library loads, never changed.
#include <cstdint>
#include <set>

#include "zarn_core_export.h"

namespace zarn_midi {

// {1, 4, 5, 7, 10, 11, 28, 29, 32, 64, 68, 71, 72, 73, 75, 76, 84, 90, 91, 93}.
ZARN_CORE_API std::set<uint8_t> create_allowed_ccs();
ZARN_CORE_API extern const std::set<uint8_t> allowed_ccs;

}  // namespace zarn_midi
