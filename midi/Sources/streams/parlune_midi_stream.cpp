#include "midi/Sources/streams/parlune_midi_stream.h"

ParluneMidiStream::ParluneMidiStream(const zarn_midi::SongData& song) : MidiStream(song) {
    for (const auto& [id, track] : GetSongData().GetVoiceData().GetTracks()) {
        trackNames_[id] = track->GetTrackName();
        defaultProgramChanges_[id] = track->GetDefaultProgramChange();
    }
    currentProgramChanges_ = defaultProgramChanges_;
    InitializePersistenceData();
}

ParluneMidiStream::ParluneMidiStream(const ParluneMidiStream& other) = default;
ParluneMidiStream& ParluneMidiStream::operator=(const ParluneMidiStream& other) = default;
ParluneMidiStream::~ParluneMidiStream() = default;

void ParluneMidiStream::SetPersistentTrackRange(PersistentMIDI& state, const zarn_midi::VoiceTrack&) {
    state.SetRange({0, 127});
}
