#pragma once
// A file's score page track as the import reads it: its page turns
// (controllers 20-23, one page a tick) and audio marks (controller 25). What
// else it holds would make the import refuse the song or is no music.
#include <cstdint>
#include <string>
#include <vector>

#include "packaging/Sources/normalise/bar_layout.h"
#include "packaging/Sources/normalise/normalised_song.h"
#include "packaging/Sources/normalise/song_warnings.h"
#include "packaging/Sources/smf/lenient_smf_reader.h"
#include "packaging/Sources/smf/smf_writer.h"

namespace zarn::packaging {

// In tick order; `label` names the track in warnings.
std::vector<const SmfEvent*> PageTurns(const SmfTrackData& track, const std::string& label, SongWarnings& warnings);

// Whether the track turns a page or marks audio: what a given list of page
// turns takes the place of.
bool HoldsPageEvents(const SmfTrackData& track);

// Writes each turn at the start of its bar of `bars` (the normalised song's
// bars: bar 0 is the lead-in, so the file's bar 1 is bar 1), as the import
// reads it; returns the last tick written. Throws SongRefused for a bar the
// song does not have, a bar turned twice or a page past kMaxTurnablePage.
uint32_t WritePageTurns(SmfTrack& track, const std::vector<PageAtBar>& turns, const BarLayout& bars);

// The import takes where a song's audio starts and ends from the first two
// audio marks of its page track; a song without them has an empty span, and
// the player takes every place in it for the end of its music (an event's
// GO, Select All). Writes the marks that `kept` (the file's own page events)
// lacks: the start at the song's start (`leadIn`), the end at `songEnd`. The
// import reads no page turn in the end mark's tick: one there is said.
// Returns the last tick written, 0 when none was.
uint32_t WriteMissingAudioMarks(SmfTrack& track, const std::vector<const SmfEvent*>& kept, uint32_t leadIn,
                                uint32_t songEnd, SongWarnings& warnings);

}  // namespace zarn::packaging
