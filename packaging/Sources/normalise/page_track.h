#pragma once
// A file's score page track as the import reads it: its page turns
// (controllers 20-23, one page a tick) and audio marks (controller 25). What
// else it holds would make the import refuse the song or is no music.
#include <string>
#include <vector>

#include "packaging/Sources/normalise/song_warnings.h"
#include "packaging/Sources/smf/lenient_smf_reader.h"

namespace zarn::packaging {

// In tick order; `label` names the track in warnings.
std::vector<const SmfEvent*> PageTurns(const SmfTrackData& track, const std::string& label, SongWarnings& warnings);

}  // namespace zarn::packaging
