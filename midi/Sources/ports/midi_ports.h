#pragma once
// The system's MIDI ports as listed by the platform layer.
#include <memory>
#include <vector>

#include "midi/Sources/ports/midi_port.h"
#include "zarn_midi_export.h"

// One unopened input port per input device, in device order.
ZARN_MIDI_API std::vector<std::shared_ptr<MidiPort>> GetMidiInputPorts();
// Output devices are reached through the synthesizer, not as ports: empty.
ZARN_MIDI_API std::vector<std::shared_ptr<MidiPort>> GetMidiOutputPorts();
