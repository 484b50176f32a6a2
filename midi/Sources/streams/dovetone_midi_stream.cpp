/*
 * Applies per-track volume trims to what the stream sends. Controller 7 events pass through
 * ScaleVolumeCc on their way to the buffer, and re-trimmed tracks have their volume sent ahead of
 * the song's next events.
 */
#include "midi/Sources/streams/dovetone_midi_stream.h"

namespace {

constexpr unsigned char kControlChange = 0xB0;
constexpr unsigned char kVolume = 7;

}  // namespace

DovetoneMidiStream::DovetoneMidiStream(const zarn_midi::SongData& song, MidiVolumeScaler& volumeScaler)
    : MidiStream(song), volumeScaler_(&volumeScaler) {
    for (const auto& [id, track] : GetSongData().GetVoiceData().GetTracks()) {
        trackNames_[id] = track->GetTrackName();
        currentProgramChanges_[id] = 0;
    }
    // The base constructor only stores the song. Without this call there are no snapshots or track
    // positions, and no track events would be enqueued.
    InitializePersistenceData();
}

DovetoneMidiStream::DovetoneMidiStream(const DovetoneMidiStream& other) = default;
DovetoneMidiStream& DovetoneMidiStream::operator=(const DovetoneMidiStream& other) = default;
DovetoneMidiStream::~DovetoneMidiStream() = default;

void DovetoneMidiStream::ScaleVolumeCc(unsigned short trackId, zarn_midi::VoiceEvent* event) {
    if (event->GetStatusType() != kControlChange || event->GetData1() != kVolume) return;
    event->SetData2(volumeScaler_->GetScaledMidiValue(trackId, event->GetData2()));
}

void DovetoneMidiStream::SendPersistentVolumeForScaledTracks_(MidiBuffer& buffer) {
    if (!volumeScaler_->GetHasRecentlyAffectedTrackIds()) return;
    const TrackStates& states = GetCurrentState();
    // Fetching the ids also clears the marks, so a trim set during the loop is marked afresh for a
    // later call.
    for (const unsigned short id : volumeScaler_->GetRecentlyAffectedTrackIds()) {
        const unsigned char port = PortOfTrack(id);
        const auto state = states.find(id);
        if (state != states.end() && state->second.GetCCs().contains(kVolume)) {
            // A copy, so the state keeps the unscaled volume and the next trim does not act on an
            // already trimmed value.
            zarn_midi::VoiceEvent volume = state->second.GetCCs().at(kVolume);
            ScaleVolumeCc(id, &volume);
            buffer.AddEventToBuffer(port, volume);
        } else {
            // Sending the trim itself equals scaling a volume of 100. The low four bits of the id
            // give the channel: id 0x23 goes to port 2, channel 3.
            buffer.AddEventToBuffer(
                port, zarn_midi::VoiceEvent(0, kControlChange, static_cast<unsigned char>(id & 0x0F), kVolume,
                                            volumeScaler_->GetScale(id)));
        }
    }
}
