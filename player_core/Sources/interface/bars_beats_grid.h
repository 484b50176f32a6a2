#pragma once
// The beat grid the GUI and the transport see: a song's bars and beats with
// its click edits laid over them, the searches on it, and the thinned tempo
// list of a timeline. Pure functions of their arguments.
#include <cstdint>
#include <vector>

#include "core/Sources/changelog/click.h"
#include "core/Sources/sequences/timeline_sequence.h"
#include "core/Sources/timeline/bars_beats.h"
#include "core/Sources/timeline/meter.h"
#include "core/Sources/timeline/tempo.h"
#include "core/Sources/timeline/timeline.h"
#include "zarn_player_core_export.h"

namespace zarn::facade {

// The bars and beats with each click (in the given order) laid over them:
// inside a click the entries follow its grid (one per click length; a bar
// line only where an entry of the timeline falls exactly on the grid, where
// the count restarts at 1 when the bar name changes), and the beats after
// it count on until the next downbeat. A click that starts after the last
// entry, before every meter, or whose length is no MIDI clock is left out.
ZARN_PLAYER_CORE_API std::vector<TL::BarsBeats> LayClicksOverBarsBeats(const std::vector<TL::BarsBeats>& barsBeats,
                                                                       const std::vector<CL::Click>& clicks,
                                                                       const TL::TimelineSequence<TL::Meter>& meters,
                                                                       uint16_t ppqn);

// The entry at the tick or, between two entries, the nearer one (the later
// one at equal distance; `nearest`) or the earlier one; a tick before the
// first entry gives the first, after the last the last. An empty grid:
// std::out_of_range.
ZARN_PLAYER_CORE_API TL::BarsBeats FindBarBeat(const std::vector<TL::BarsBeats>& grid, uint32_t tick, bool nearest);

// Ticks from the tick to just before the first entry after it; 0 when there
// is none.
ZARN_PLAYER_CORE_API uint32_t AvailableShiftAfter(const std::vector<TL::BarsBeats>& grid, uint32_t tick);

// The click length (32nd notes) at the tick: the value of the last click
// starting at or before it when the tick lies inside that click, else the
// meter's own click (the first meter's before every meter; 0 without meters).
ZARN_PLAYER_CORE_API int ClickValueAt(const std::vector<CL::Click>& clicks,
                                      const TL::TimelineSequence<TL::Meter>& meters, uint32_t tick);

// The tempo changes the timeline view draws: for each bar the first tempo
// change in it, and its last one too when a later bar has a tempo change;
// nothing from the bar after the last downbeat on. Bars come from the
// bars-and-beats entries (the first bar begins at the first entry); with
// fewer than two bar boundaries the tempos are returned unchanged.
ZARN_PLAYER_CORE_API std::vector<TL::Tempo> ThinTempos(const TL::TimelineSequence<TL::Tempo>& tempos,
                                                       const TL::TimelineSequence<TL::BarsBeats>& barsBeats);

}  // namespace zarn::facade
