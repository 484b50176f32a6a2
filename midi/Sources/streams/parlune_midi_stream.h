#pragma once
// The stream of a Parlune show's song: programs default to each track's
// program at tick 0; every track is transposed over the whole key range
// (the drum kit, channel 10 of any port, never: MidiStream keeps it so).
#include "core/Sources/showdata/song_data.h"
#include "midi/Sources/streams/midi_stream.h"
#include "zarn_midi_export.h"

class ZARN_MIDI_API ParluneMidiStream : public MidiStream {
public:
    explicit ParluneMidiStream(const zarn_midi::SongData& song);
    ParluneMidiStream(const ParluneMidiStream& other);
    ParluneMidiStream& operator=(const ParluneMidiStream& other);
    ~ParluneMidiStream() override;

protected:
    // (0, 127) for every track.
    void SetPersistentTrackRange(PersistentMIDI& state, const zarn_midi::VoiceTrack& track) override;
};
