/*
 * Chains the songs of a show end to end in show time and finds them by number.
 */
#include "midi/Sources/timecode/show_time_code_reference.h"

ShowTimeCodeReference::ShowTimeCodeReference(const zarn_midi::ShowData& showData) {
    double seconds = 0.0;
    for (const auto& [number, song] : showData.GetSongs()) {
        SongTimeCodeReference reference(seconds, song->GetTimeline(), song->GetPulsesPerQuarterNote());
        // A first song ending at 90 s starts the second at 90.
        seconds = reference.GetSongEndSeconds();
        songs_.insert_or_assign(song->GetSongNumber(), std::move(reference));
    }
}

SongTimeCodeReference& ShowTimeCodeReference::Get(const std::string& songNumber) { return songs_[songNumber]; }
