#pragma once
// An open MIDI input port as the message dispatcher owns it.
#include "zarn_midi_export.h"

class ZARN_MIDI_API MidiInputInterface {
public:
    MidiInputInterface();
    // Stops and closes the port; no message is delivered after it returns.
    virtual ~MidiInputInterface();
    MidiInputInterface(const MidiInputInterface&) = delete;
    MidiInputInterface& operator=(const MidiInputInterface&) = delete;

    virtual void Start() = 0;
    virtual unsigned char GetPortIndex() = 0;
};
