/*
 * Supplies the stream type for one song, and starts and stops loading in its own constructor and
 * destructor, where virtual calls still reach this override.
 */
#include "midi/Sources/streams/parlune_midi_stream_collection.h"

#include "midi/Sources/streams/parlune_midi_stream.h"

ParluneMidiStreamCollection::ParluneMidiStreamCollection(const zarn_midi::ShowData& showData)
    : MidiStreamCollection(showData) {
    StartLoadStreamsThread();
}

ParluneMidiStreamCollection::~ParluneMidiStreamCollection() { StopLoadStreamsThread(); }

MidiStream* ParluneMidiStreamCollection::CreateMidiStream(const zarn_midi::SongData& song) {
    return new ParluneMidiStream(song);
}
