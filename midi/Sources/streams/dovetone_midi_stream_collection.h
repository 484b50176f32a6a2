#pragma once
// The streams of a Dovetone show: one DovetoneMidiStream per song, sharing
// the collection's volume trims. Mutes hold across songs: every GetStream
// applies the collection's muted tracks to the stream it hands out. Tracks
// are also muted by the show's track groups.
#include <map>
#include <set>

#include "core/Sources/showdata/dovetone_show_data.h"
#include "midi/Sources/streams/midi_scaler.h"
#include "midi/Sources/streams/midi_stream_collection.h"
#include "zarn_midi_export.h"

class ZARN_MIDI_API DovetoneMidiStreamCollection : public MidiStreamCollection {
public:
    using TrackIds = std::set<unsigned short>;

    // Starts loading; the show data must outlive the collection.
    explicit DovetoneMidiStreamCollection(const dt::DovetoneShowData& showData);
    ~DovetoneMidiStreamCollection() override;

    // The base GetStream, then the collection's muted tracks on the stream.
    MidiStream& GetStream(const std::string& songNumber) override;
    // MuteTrack (UnmuteTrack) for every track of the show's group, in
    // ascending id; std::out_of_range for a group the show lacks, before
    // anything changes.
    void MuteGroup(unsigned char groupId) override;
    void UnmuteGroup(unsigned char groupId) override;
    // The collection's muted tracks change first, then the current stream's.
    void MuteTrack(unsigned short trackId) override;
    void UnmuteTrack(unsigned short trackId) override;
    void UnmuteAll() override;
    TrackIds GetMutedTracks() const { return mutedTracks_; }

    // From any thread; every stream sends the new volumes of these tracks at
    // its next EnqueueEvents. A trim is stored as at most 127.
    void SetTrackTrim(unsigned short trackId, unsigned char trim);
    void SetAllTracksTrim(const std::map<unsigned short, unsigned char>& trims);

protected:
    MidiStream* CreateMidiStream(const zarn_midi::SongData& song) override;

private:
    TrackIds mutedTracks_;
    MidiVolumeScaler volumeScaler_;
};
