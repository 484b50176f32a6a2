#pragma once
// The show's player counts a song in MIDI clocks of ppqn / 24 ticks (whole
// ticks), so a file whose ticks per quarter note are no multiple of 24 would
// play at the wrong speed. Such a file is counted anew in a division that is
// one: exactly (every event keeps its time) where the least common multiple
// fits a MIDI file, else rounded to the nearest tick.
#include "packaging/Sources/normalise/song_warnings.h"
#include "packaging/Sources/smf/lenient_smf_reader.h"

namespace zarn::packaging {

// The division a file of `division` ticks per quarter note is written in.
uint16_t ClockDivisionFor(uint16_t division);

// Every tick of the file in ClockDivisionFor(file.division), said as a warning
// when it changes.
void CountInClockDivision(SmfData& file, SongWarnings& warnings);

}  // namespace zarn::packaging
