#pragma once
// The streams of a Parlune show: one ParluneMidiStream per song.
#include "core/Sources/showdata/show_data.h"
#include "midi/Sources/streams/midi_stream_collection.h"
#include "zarn_midi_export.h"

class ZARN_MIDI_API ParluneMidiStreamCollection : public MidiStreamCollection {
public:
    // Starts loading; the show data must outlive the collection.
    explicit ParluneMidiStreamCollection(const zarn_midi::ShowData& showData);
    ~ParluneMidiStreamCollection() override;

protected:
    MidiStream* CreateMidiStream(const zarn_midi::SongData& song) override;
};
