#include "player_core/Sources/navigation/zarn_ext.h"

#include <algorithm>

namespace zarn_ext {

EndOfShow::EndOfShow(const std::string& message) : std::out_of_range(message) {}
EndOfShow::~EndOfShow() = default;
StartOfShow::StartOfShow(const std::string& message) : std::out_of_range(message) {}
StartOfShow::~StartOfShow() = default;
NoNextMarker::NoNextMarker(const std::string& message) : std::runtime_error(message) {}
NoNextMarker::~NoNextMarker() = default;

namespace {

constexpr uint8_t kSkipSong = 2;

bool TickBefore(unsigned int tick, const CL::Marker& marker) { return tick < marker.abs_time(); }
bool MarkerBefore(const CL::Marker& marker, unsigned int tick) { return marker.abs_time() < tick; }

}  // namespace

unsigned int get_next_marker_time(unsigned int tick, const CL::SongLog& log) {
    const CL::MarkerSequence& markers = log.GetMarkers();
    if (markers.size() == 0) throw NoNextMarker("no markers");
    const auto next = std::upper_bound(markers.begin(), markers.end(), tick, TickBefore);
    if (next == markers.end()) throw NoNextMarker("no next marker found");
    return next->abs_time();
}

unsigned int get_previous_marker_time(unsigned int tick, const CL::SongLog& log) {
    const CL::MarkerSequence& markers = log.GetMarkers();
    const auto atOrAfter = std::lower_bound(markers.begin(), markers.end(), tick, MarkerBefore);
    if (atOrAfter == markers.begin()) return 0;
    return std::prev(atOrAfter)->abs_time();
}

std::string get_song_after(const CL::ChangeLog& log, const std::string& song) {
    const auto& songs = log.GetSongLogs();
    for (auto it = songs.upper_bound(song); it != songs.end(); ++it) {
        if (it->second->GetAttaccaState() != kSkipSong) return it->first;
    }
    throw EndOfShow("no next song");
}

std::string get_song_before(const CL::ChangeLog& log, const std::string& song) {
    const auto& songs = log.GetSongLogs();
    for (auto it = songs.lower_bound(song); it != songs.begin();) {
        --it;
        if (it->second->GetAttaccaState() != kSkipSong) return it->first;
    }
    throw StartOfShow("no previous song");
}

TL::Timeline copy_timeline(const TL::Timeline& timeline) {
    TL::Timeline copy;
    copy.GetTempos() = timeline.GetTempos();
    copy.GetBarsBeats() = timeline.GetBarsBeats();
    copy.GetKeys() = timeline.GetKeys();
    copy.GetPageNums() = timeline.GetPageNums();
    copy.GetMeters() = timeline.GetMeters();
    return copy;
}

}  // namespace zarn_ext
