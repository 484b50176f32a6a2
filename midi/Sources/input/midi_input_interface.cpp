/*
 * Anchors the abstract input port's constructor and destructor, both defaulted.
 */
#include "midi/Sources/input/midi_input_interface.h"

MidiInputInterface::MidiInputInterface() = default;
MidiInputInterface::~MidiInputInterface() = default;
