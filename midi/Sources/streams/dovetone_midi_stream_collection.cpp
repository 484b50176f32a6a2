/*
 * Gives every stream it creates the same volume scaler and keeps its own set of muted tracks. Mute
 * calls change that set and then go on to the base class, and GetStream puts the set on the stream
 * it returns, which carries a mute from one song to the next. Trims go to the scaler alone, where
 * the streams read them as they enqueue.
 */
#include "midi/Sources/streams/dovetone_midi_stream_collection.h"

#include "midi/Sources/streams/dovetone_midi_stream.h"

DovetoneMidiStreamCollection::DovetoneMidiStreamCollection(const dt::DovetoneShowData& showData)
    : MidiStreamCollection(showData) {
    // Started here, once the members exist, because the loader needs the scaler and this class's
    // CreateMidiStream.
    StartLoadStreamsThread();
}

// The loader uses the scaler: it goes only once the loader has ended.
DovetoneMidiStreamCollection::~DovetoneMidiStreamCollection() { StopLoadStreamsThread(); }

MidiStream* DovetoneMidiStreamCollection::CreateMidiStream(const zarn_midi::SongData& song) {
    return new DovetoneMidiStream(song, volumeScaler_);
}

MidiStream& DovetoneMidiStreamCollection::GetStream(const std::string& songNumber) {
    MidiStream& stream = MidiStreamCollection::GetStream(songNumber);
    // Replaces the stream's set instead of adding to it, so a mute lifted since the stream was
    // last used does not linger.
    stream.SetMutedTracks(mutedTracks_);
    return stream;
}

void DovetoneMidiStreamCollection::MuteGroup(unsigned char groupId) {
    // A copy: the lookup raises before any track changes.
    const auto trackIds = GetShowData().GetMasterGroups().GetGroup(groupId);
    for (const unsigned short trackId : trackIds) MuteTrack(trackId);
}

void DovetoneMidiStreamCollection::UnmuteGroup(unsigned char groupId) {
    const auto trackIds = GetShowData().GetMasterGroups().GetGroup(groupId);
    // No count is kept per track: a track in two muted groups sounds again as soon as either group
    // is unmuted.
    for (const unsigned short trackId : trackIds) UnmuteTrack(trackId);
}

void DovetoneMidiStreamCollection::MuteTrack(unsigned short trackId) {
    mutedTracks_.insert(trackId);
    MidiStreamCollection::MuteTrack(trackId);
}

void DovetoneMidiStreamCollection::UnmuteTrack(unsigned short trackId) {
    mutedTracks_.erase(trackId);
    MidiStreamCollection::UnmuteTrack(trackId);
}

void DovetoneMidiStreamCollection::UnmuteAll() {
    mutedTracks_.clear();
    MidiStreamCollection::UnmuteAll();
}

void DovetoneMidiStreamCollection::SetTrackTrim(unsigned short trackId, unsigned char trim) {
    volumeScaler_.SetTrackTrim(trackId, trim);
}

void DovetoneMidiStreamCollection::SetAllTracksTrim(const std::map<unsigned short, unsigned char>& trims) {
    volumeScaler_.SetAllTracksTrim(trims);
}
