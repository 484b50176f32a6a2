#include "midi/Sources/ports/midi_ports.h"

#include <algorithm>

#include "midi/Sources/platform/backend.h"
#include "midi/Sources/ports/midi_input_port_win32.h"

std::vector<std::shared_ptr<MidiPort>> GetMidiInputPorts() {
    // Port indexes are bytes; a 257th device cannot be addressed.
    const unsigned count = std::min(midi_platform::GetBackend()->InputCount(), 256u);
    std::vector<std::shared_ptr<MidiPort>> ports;
    ports.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        ports.push_back(std::make_shared<MidiInputPortWin32>(static_cast<unsigned char>(i)));
    }
    return ports;
}

std::vector<std::shared_ptr<MidiPort>> GetMidiOutputPorts() { return {}; }
