#pragma once
// Show time of the current song's ticks, for the flow control: it is built
// once per show, pointed at each song as it is loaded, and asked while the
// music plays (one ordered search, no allocation).
#include <string>
#include <utility>

#include "core/Sources/showdata/show_data.h"
#include "midi/Sources/timecode/show_time_code_reference.h"
#include "midi/Sources/timecode/song_time_code_reference.h"
#include "zarn_midi_export.h"

class ZARN_MIDI_API TimeCodeConverter {
public:
    // No current song yet: every conversion gives 0 s until UpdateToNewSong.
    explicit TimeCodeConverter(const zarn_midi::ShowData& showData);
    // A copy's current song is the same song in the copy's own reference.
    TimeCodeConverter(const TimeCodeConverter& other);
    TimeCodeConverter(TimeCodeConverter&& other) noexcept;
    TimeCodeConverter& operator=(const TimeCodeConverter& other);
    TimeCodeConverter& operator=(TimeCodeConverter&& other) noexcept;
    ~TimeCodeConverter();

    // A song number the show lacks gives a song where every tick is at 0 s.
    void UpdateToNewSong(const std::string& songNumber, unsigned int ppqn);

    double ConvertTickIndexToSeconds(unsigned int tick) const;
    // The show time at the tick and one MIDI clock (ppqn / 24 ticks) later.
    std::pair<double, double> GetTimeCodeSecondsPair(unsigned int tick) const;

private:
    double SecondsAt(unsigned long long tick) const;
    // The key of the current song, to find it again in a copy.
    const std::string* CurrentKey() const;
    void PointAtKey(const std::string* key);

    ShowTimeCodeReference showReference_;
    // Into showReference_; null until the first UpdateToNewSong.
    SongTimeCodeReference* currentSong_ = nullptr;
    unsigned int ppqn_ = 0;
};
