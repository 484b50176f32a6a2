#pragma once
// The platform's MIDI buffer, made for the sequencer's output.
#include <string>

#include "midi/Sources/buffers/midi_buffer.h"
#include "zarn_midi_export.h"

// A MidiBufferWin32 with portCount blocks of bytesPerPort bytes; the caller
// owns it. The output makes its buffers with 65535 bytes per port.
ZARN_MIDI_API MidiBuffer* CreateMidiBuffer(unsigned char portCount, unsigned short bytesPerPort,
                                           const std::string& name);
