#pragma once
// Show time for every song of a show: the songs follow one another without
// gaps in show order (song numbers compared as numbers), each starting where
// the one before it ended, at the tempos written in their timelines.
#include <map>
#include <string>

#include "core/Sources/showdata/show_data.h"
#include "midi/Sources/timecode/song_time_code_reference.h"
#include "zarn_midi_export.h"

class ZARN_MIDI_API ShowTimeCodeReference {
public:
    ShowTimeCodeReference() = default;
    explicit ShowTimeCodeReference(const zarn_midi::ShowData& showData);

    // The song's reference; a song number the show lacks gets an empty
    // reference (every tick at 0 s), added under that number.
    SongTimeCodeReference& Get(const std::string& songNumber);

private:
    friend class TimeCodeConverter;
    // Keyed by the song number as text.
    std::map<std::string, SongTimeCodeReference> songs_;
};
