/*
 * Lists one port's buffered messages, holding the buffer's lock across both the port check and the
 * copy so that a concurrent fill using that lock cannot interleave.
 */
#include "midi/Sources/buffers/buffer_readback.h"

#include <mutex>
#include <stdexcept>

#include "midi/Sources/buffers/midi_buffer_win32.h"

std::vector<MIDIMessage> ReadPortMessages(MidiBuffer& buffer, unsigned char port) {
    auto* platform = dynamic_cast<MidiBufferWin32*>(&buffer);
    if (platform == nullptr) throw std::invalid_argument("ReadPortMessages: " + buffer.GetName() + " keeps no records");
    std::lock_guard lock(buffer.GetMutex());
    if (port >= buffer.GetPortCount()) return {};
    return platform->GetDataBuffer(port).GetMessages();
}
