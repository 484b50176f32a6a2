#pragma once
// Reading a filled buffer back, port by port, as the messages it will play.
#include <vector>

#include "midi/Sources/buffers/midi_buffer.h"
#include "midi/Sources/midi_message.h"
#include "zarn_midi_export.h"

// The port's messages as (status, data1, data2), in the order they were
// added, position callbacks left out (DataBuffer::GetMessages). Empty for a
// port beyond the port count; std::invalid_argument for a buffer that is not
// the platform's (CreateMidiBuffer).
ZARN_MIDI_API std::vector<MIDIMessage> ReadPortMessages(MidiBuffer& buffer, unsigned char port);
