#pragma once
// Names each bar the show plays, for the MIDI file of the show as played: at
// every look of the console at the player, a bar it has not seen play
// (another bar, or the same one again after a vamp or a jump back) becomes
// a marker "Song <number>, bar <name>", the bar named as the show names it
// ("12A" too). The marker's time is the bar line's as played, worked back by
// the song's tempo map from the player's position, taken to have played when
// the sink was last sent a block: on the bar line while the music runs on,
// up to a look (20 ms of music) before it where a run starts (a song's start,
// after a hold), whose position leads the music. A bar shorter than the time
// between two looks may go unseen.
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/Sources/timeline/bars_beats.h"
#include "engine/Sources/kestrun2/ke2_audio_interface.h"
#include "engine/play/midi_file_sink.h"

namespace kestrun_play {

// The marker text of a bar.
std::string BarMarkerText(const std::string& song, const std::string& bar);

class BarWatch {
public:
    explicit BarWatch(std::shared_ptr<MarkerLog> markers);

    // One look at the player; nothing while it is not playing.
    void Look(zarn::Ke2AudioInterface& player);

private:
    static constexpr unsigned kNone = std::numeric_limits<unsigned>::max();

    std::shared_ptr<MarkerLog> markers_;
    // The first beats of the bars of gridSong_.
    std::string gridSong_;
    std::vector<TL::BarsBeats> downbeats_;
    std::string song_;
    unsigned barTick_ = kNone;
    unsigned tick_ = 0;
    std::int64_t markedNs_ = std::numeric_limits<std::int64_t>::min();
};

}  // namespace kestrun_play
