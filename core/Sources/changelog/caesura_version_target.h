#pragma once
// The production version whose caesuras apply. The player sets it while other
// threads read it. Caesuras whose target equals the ignored target are left
// out; caesuras of target 0 always apply.
#include <cstdint>

#include "zarn_core_export.h"

namespace CL {

// Selecting 1 ignores target 2, selecting 2 ignores 1, anything else ignores 3.
ZARN_CORE_API void SetCaesuraVersionTarget(uint32_t target);
// 0 until first set.
ZARN_CORE_API uint32_t GetCaesuraVersionTarget();
// 3 until first set.
ZARN_CORE_API uint32_t GetCaesuraIgnoredVersionTarget();

}  // namespace CL
