#pragma once
// One song's tempo map in show time: a point at every tempo change of its
// timeline, so that a tick turns into seconds with one ordered search and no
// allocation while the music plays.
#include <cstdint>
#include <map>

#include "core/Sources/timeline/timeline.h"
#include "midi/Sources/timecode/time_code_point.h"
#include "zarn_midi_export.h"

class ZARN_MIDI_API SongTimeCodeReference {
public:
    // No points; every tick is at 0 s, and so is the end.
    SongTimeCodeReference();
    // The song starts at `startSeconds` of show time and runs at the tempos
    // of the timeline; it ends at its MIDI end tick. Time passes only from
    // the first tempo change on, and not at all in a song without tempos.
    SongTimeCodeReference(double startSeconds, const TL::Timeline& timeline, unsigned int ppqn);

    // The show time at the tick, with the point's tick length. A tick before
    // the first point lies where the first point does.
    TimeCodePoint GetTimeCodeAtTickIndex(unsigned int tick) const;
    // Where the next song starts.
    double GetSongEndSeconds() const { return songEndSeconds_; }

private:
    std::map<std::uint32_t, TimeCodePoint> points_;
    double songEndSeconds_ = 0.0;
    // Answers of a song without points.
    double startSeconds_ = 0.0;
};
