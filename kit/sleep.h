#pragma once
// Puts the calling thread to sleep.
#include <cstdint>

#include "kit_export.h"

namespace kit {

// At least the given number of milliseconds; 0 only yields.
KIT_API void Sleep(std::uint32_t milliseconds);

}  // namespace kit
