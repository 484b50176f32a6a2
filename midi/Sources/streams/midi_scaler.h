#pragma once
// Percentage scales of MIDI data values. MidiScaler is one scale;
// MidiVolumeScaler holds the volume trim of every track of a Dovetone show,
// shared by all the streams of one collection and set from any thread.
#include <map>
#include <mutex>
#include <set>

#include "zarn_midi_export.h"

class ZARN_MIDI_API MidiScaler {
public:
    MidiScaler();

    // Stores at most 127.
    void SetScale(unsigned char scale);
    unsigned char GetScale() const;
    // min(127, value x scale / 100), integer division.
    unsigned char GetScaledMidiValue(unsigned char value) const;

private:
    unsigned short scale_ = 100;
};

class ZARN_MIDI_API MidiVolumeScaler {
public:
    using TrackTrims = std::map<unsigned short, unsigned char>;
    using TrackIds = std::set<unsigned short>;

    MidiVolumeScaler();

    // Stores min(trim, 127) and marks the track for its volume to be sent
    // again by the next enqueue.
    void SetTrackTrim(unsigned short trackId, unsigned char trim);
    // SetTrackTrim for every entry, in ascending track id.
    void SetAllTracksTrim(const TrackTrims& trims);
    // The track's trim. A track that was never trimmed gets trim 0, so its
    // volume is silenced until the engine gives it a trim.
    unsigned char GetScale(unsigned short trackId);
    // min(127, trim x value / 100), the trim found as GetScale finds it.
    unsigned char GetScaledMidiValue(unsigned short trackId, unsigned char value);

    bool GetHasRecentlyAffectedTrackIds();
    // The tracks trimmed since the last call; the set is then cleared.
    TrackIds GetRecentlyAffectedTrackIds();

private:
    std::recursive_mutex mutex_;
    std::map<unsigned short, unsigned short> trims_;
    TrackIds recentlyAffectedTrackIds_;
};
