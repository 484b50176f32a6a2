#pragma once
// Neighbours of a position for the transport: the marker after or before a
// tick, the song after or before a song, and a timeline copy for the facade.
#include <string>

#include "core/Sources/changelog/change_log.h"
#include "core/Sources/changelog/song_log.h"
#include "core/Sources/timeline/timeline.h"
#include "player_core/Sources/navigation/zarn_ext_errors.h"
#include "zarn_player_core_export.h"

namespace zarn_ext {

// The first marker after the tick. NoNextMarker "no markers" when the song
// has none, "no next marker found" when none lies after the tick.
ZARN_PLAYER_CORE_API unsigned int get_next_marker_time(unsigned int tick, const CL::SongLog& log);
// The last marker before the tick; 0 when none lies before it.
ZARN_PLAYER_CORE_API unsigned int get_previous_marker_time(unsigned int tick, const CL::SongLog& log);

// The song after `song` in numeric song order, passing over songs to skip
// (attacca byte 2); EndOfShow "no next song" when none follows. `song` need
// not be in the change log.
ZARN_PLAYER_CORE_API std::string get_song_after(const CL::ChangeLog& log, const std::string& song);
// The mirror: StartOfShow "no previous song" when none precedes.
ZARN_PLAYER_CORE_API std::string get_song_before(const CL::ChangeLog& log, const std::string& song);

// A new timeline with copies of the five sequences; its start and end ticks
// are those of a new timeline.
ZARN_PLAYER_CORE_API TL::Timeline copy_timeline(const TL::Timeline& timeline);

}  // namespace zarn_ext
