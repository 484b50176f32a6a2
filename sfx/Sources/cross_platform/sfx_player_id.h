#pragma once
// Player ids: one process-wide counter from 0, shared by every place that
// makes a player, so the controller, a proxy and the active-audio list all
// name a player by the same number. Safe to take from any thread.
#include <cstdint>

#include "sfx_export.h"

namespace zarn::audio {

// Returns the counter, then adds one.
SFX_API uint64_t NextSfxPlayerId();

}  // namespace zarn::audio
