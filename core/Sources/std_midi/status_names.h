#pragma once
// The MIDI vocabulary every text form shares: the channel voice message
// kinds and the names of status and meta-event type bytes. Built when the
// library loads and never changed.
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "zarn_core_export.h"

namespace std_midi::sb {

// 0x80 NoteOff ... 0xE0 PitchWheel.
ZARN_CORE_API extern const std::set<uint8_t> voice_status_bytes;
// Status kinds, meta types (0x00-0x7F) and the two system exclusive bytes.
ZARN_CORE_API extern const std::map<uint8_t, std::string> status_names;

}  // namespace std_midi::sb
