/*
 * Turns the position the player is heard at into one marker per bar played: a look finds the last
 * downbeat at or before that tick and compares it with what the look before saw.
 */
#include "engine/play/bar_watch.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kestrun_play {

std::string BarMarkerText(const std::string& song, const std::string& bar) { return "Song " + song + ", bar " + bar; }

BarWatch::BarWatch(std::shared_ptr<MarkerLog> markers) : markers_(std::move(markers)) {}

void BarWatch::Look(zarn::Ke2AudioInterface& player) {
    if (!player.GetIsPlaying()) return;
    const std::string song = player.GetCurrentSongNumber();
    const unsigned tick = player.Engine().GetHeardTick();
    if (song != gridSong_) {
        gridSong_ = song;
        downbeats_.clear();
        for (const TL::BarsBeats& beat : player.GetBarsBeats(song, false)) {
            if (beat.beat_number() == 1) downbeats_.push_back(beat);
        }
    }
    const auto after = std::upper_bound(downbeats_.begin(), downbeats_.end(), TL::BarsBeats(tick));
    if (after == downbeats_.begin()) return;  // before the first bar line
    const TL::BarsBeats& bar = *std::prev(after);
    // Falling back inside one bar means it started over: with the bar line at tick 1000, looks at
    // 1400 and then 1100 mark it again.
    const bool again = song == song_ && bar.abs_time() == barTick_ && tick < tick_;
    const bool other = song != song_ || bar.abs_time() != barTick_;
    song_ = song;
    tick_ = tick;
    if (!again && !other) return;
    barTick_ = bar.abs_time();
    ShowControl& flow = player.Engine().Flow();
    const double into = flow.ConvertTickIndexToSeconds(tick) - flow.ConvertTickIndexToSeconds(bar.abs_time());
    // A last block at 5.00 s and a position 0.25 s into the bar give 4.75 s; the maximum keeps
    // marker times from going backwards.
    const std::int64_t at = std::max(markedNs_, markers_->LastBlockNs() - static_cast<std::int64_t>(std::llround(into * 1e9)));
    markedNs_ = at;
    markers_->Add({at, BarMarkerText(song, bar.bar_number())});
}

}  // namespace kestrun_play
