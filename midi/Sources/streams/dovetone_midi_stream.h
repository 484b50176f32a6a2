#pragma once
// The stream of a Dovetone show's song: volume controllers are scaled by the
// per-track trims of its collection's MidiVolumeScaler, and a track whose
// trim changed has its volume sent again by the next EnqueueEvents. Programs
// start at 0 and the song has no default programs. Tracks are transposed
// within their own note range.
#include "core/Sources/showdata/song_data.h"
#include "midi/Sources/streams/midi_scaler.h"
#include "midi/Sources/streams/midi_stream.h"
#include "zarn_midi_export.h"

class ZARN_MIDI_API DovetoneMidiStream : public MidiStream {
public:
    // The scaler must outlive the stream (the collection owns both).
    DovetoneMidiStream(const zarn_midi::SongData& song, MidiVolumeScaler& volumeScaler);
    DovetoneMidiStream(const DovetoneMidiStream& other);
    DovetoneMidiStream& operator=(const DovetoneMidiStream& other);
    ~DovetoneMidiStream() override;

protected:
    // Controller 7 gets the track's trim applied; a track without a trim
    // gets trim 0.
    void ScaleVolumeCc(unsigned short trackId, zarn_midi::VoiceEvent* event) override;
    // For every re-trimmed track: its scaled volume controller when its state
    // has one, else controller 7 with the trim itself.
    void SendPersistentVolumeForScaledTracks_(MidiBuffer& buffer) override;

private:
    MidiVolumeScaler* volumeScaler_;
};
