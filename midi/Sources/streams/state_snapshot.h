#pragma once
// The MIDI state of a song's tracks at one tick, as a stream keeps it at
// every bars-and-beats entry to seek from. Each track's state is stored as
// its range and the few events that rebuild it (program, pitch bend,
// controllers, switches, held notes): a song of hundreds of snapshots then
// stays small, and a seek reads one snapshot from contiguous memory.
#include <cstdint>
#include <map>
#include <vector>

#include "core/Sources/showdata/voice_event.h"
#include "midi/Sources/buffers/persistent_midi.h"
#include "zarn_midi_export.h"

class ZARN_MIDI_API StateSnapshot {
public:
    using TrackStates = std::map<unsigned short, PersistentMIDI>;

    explicit StateSnapshot(std::uint32_t tick = 0) : tick_(tick) {}

    std::uint32_t GetTick() const { return tick_; }

    // Stores a track's state; tracks are added in ascending id.
    void AddTrack(unsigned short trackId, const PersistentMIDI& state);
    bool HasTrack(unsigned short trackId) const { return Find(trackId) != tracks_.end(); }
    // Rebuilds the track's state into state; false, leaving it alone, for a
    // track the snapshot lacks.
    bool RestoreTrack(unsigned short trackId, PersistentMIDI& state) const;
    // Makes states hold exactly the snapshot's tracks, each rebuilt.
    void RestoreAll(TrackStates& states) const;

    // Per track of the song, in ascending id: the index of its first event at
    // or after the tick.
    void SetFirstEvents(std::vector<std::uint32_t> firstEvents) { firstEvents_ = std::move(firstEvents); }
    const std::vector<std::uint32_t>& GetFirstEvents() const { return firstEvents_; }

private:
    struct Track {
        unsigned short id;
        unsigned char rangeLow;
        unsigned char rangeHigh;
        std::uint32_t begin;
        std::uint32_t end;
    };

    std::vector<Track>::const_iterator Find(unsigned short trackId) const;
    void Rebuild(const Track& track, PersistentMIDI& state) const;

    std::uint32_t tick_;
    std::vector<Track> tracks_;
    std::vector<zarn_midi::VoiceEvent> events_;
    std::vector<std::uint32_t> firstEvents_;
};
