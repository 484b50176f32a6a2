#pragma once
// The click lengths, in notated 32nd notes, that click edits may use.
#include <vector>

#include "zarn_core_export.h"

namespace TL {

// 1, 2, 3, 4, 6, 7, 8, 12, 14, 15, 16, 24, 28, 30, 31, 32; built when the
// library loads, never changed.
ZARN_CORE_API extern const std::vector<int> allowed_click_values;

}  // namespace TL
