/*
 * Builds a MidiBufferWin32 and hands it out as a plain owning MidiBuffer pointer.
 */
#include "midi/Sources/buffers/create_midi_buffer.h"

#include "midi/Sources/buffers/midi_buffer_win32.h"

MidiBuffer* CreateMidiBuffer(unsigned char portCount, unsigned short bytesPerPort, const std::string& name) {
    return new MidiBufferWin32(portCount, bytesPerPort, name);
}
