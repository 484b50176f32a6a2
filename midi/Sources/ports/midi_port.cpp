#include "midi/Sources/ports/midi_port.h"

MidiPort::MidiPort(unsigned char portIndex) : portIndex_(portIndex) {}
MidiPort::~MidiPort() = default;

MidiOutputPort::MidiOutputPort(unsigned char portIndex) : MidiPort(portIndex) {}
MidiOutputPort::~MidiOutputPort() = default;

MidiInputPort::MidiInputPort(unsigned char portIndex) : MidiPort(portIndex) {}
MidiInputPort::~MidiInputPort() = default;
void MidiInputPort::Start() {}

MidiOutputPorts::MidiOutputPorts() = default;
MidiOutputPorts::~MidiOutputPorts() = default;
