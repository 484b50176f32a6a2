#include "midi/Sources/streams/parlune_midi_stream.h"

namespace {

// Channel 10 of every port is a drum kit: its keys name drums, not pitches.
constexpr unsigned short kDrumChannel = 9;

}  // namespace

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

void ParluneMidiStream::SetPersistentTrackRange(PersistentMIDI& state, const zarn_midi::VoiceTrack& track) {
    state.SetRange((track.GetTrackId() & 0x0F) == kDrumChannel ? PersistentMIDI::Range{255, 255}
                                                                : PersistentMIDI::Range{0, 127});
}
