#pragma once
// A thread whose lateness is heard (a clock, a cue's send) asks for a
// real-time priority; without the privilege it stays at the normal one.
#include "kit_export.h"

namespace kit {

// Sets the calling thread to SCHED_FIFO just above its lowest priority;
// nothing happens when the system refuses.
KIT_API void TryRealTimePriority();

}  // namespace kit
