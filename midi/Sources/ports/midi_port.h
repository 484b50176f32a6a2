#pragma once
// The MIDI ports of the system: input devices that feed the MIDI input, and
// the output ports through which the sequencer plays its buffers.
#include <memory>
#include <mutex>
#include <string>

#include "zarn_midi_export.h"

class MidiBuffer;

class ZARN_MIDI_API MidiPort {
public:
    explicit MidiPort(unsigned char portIndex);
    virtual ~MidiPort();

    virtual bool SetUniqueId(int uniqueId) = 0;
    virtual std::string GetDisplayName() = 0;
    virtual int GetUniqueId() = 0;

    unsigned char GetPortIndex() const { return portIndex_; }

protected:
    MidiPort(const MidiPort&) = default;
    MidiPort& operator=(const MidiPort&) = default;

    unsigned char portIndex_;
};

class ZARN_MIDI_API MidiOutputPort : public MidiPort {
public:
    explicit MidiOutputPort(unsigned char portIndex);
    ~MidiOutputPort() override;
    virtual void SendMidiBuffer(MidiBuffer& buffer) = 0;
};

class ZARN_MIDI_API MidiInputPort : public MidiPort {
public:
    explicit MidiInputPort(unsigned char portIndex);
    ~MidiInputPort() override;
    // Starts delivering input; the base has nothing to start.
    virtual void Start();
};

// Every output port of the sequencer, fed one buffer at a time.
class ZARN_MIDI_API MidiOutputPorts {
public:
    MidiOutputPorts();
    virtual ~MidiOutputPorts();
    MidiOutputPorts(const MidiOutputPorts&) = delete;
    MidiOutputPorts& operator=(const MidiOutputPorts&) = delete;

    virtual void SendMidiBuffer(MidiBuffer& buffer) = 0;
    virtual void RegisterMidiBuffer(std::shared_ptr<MidiBuffer> buffer) = 0;

protected:
    std::mutex mutex_;
};
