#pragma once
// The sequencer's output ports: logical ports 0 to count - 1, which all play
// into the one synthesizer once it is connected. The collection keeps every
// buffer the output registers, so that connecting prepares their blocks for
// the synthesizer and disconnecting gives them back.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "midi/Sources/platform/backend.h"
#include "midi/Sources/ports/midi_port.h"
#include "zarn_midi_export.h"

class MidiBufferWin32;
class WinSynth;

class ZARN_MIDI_API MidiOutputPortWin32 : public MidiOutputPort {
public:
    using OutputCallback = std::function<void(MidiBufferWin32*, unsigned char)>;

    // Reads the capabilities of the output device with the same number.
    explicit MidiOutputPortWin32(unsigned char portIndex);
    ~MidiOutputPortWin32() override;

    bool SetUniqueId(int uniqueId) override;
    // The device's name, or "Not a valid output device.".
    std::string GetDisplayName() override;
    int GetUniqueId() override;

    void SetMidiOutputCallback(OutputCallback callback);
    void ClearMidiOutputCallback();
    bool GetHasOutputCallback() const { return hasOutputCallback_; }
    // The callback with the buffer (null when it is not the platform's kind)
    // and this port's index; nothing without a callback.
    void SendMidiBuffer(MidiBuffer& buffer) override;

private:
    bool capsValid_ = false;
    midi_platform::OutputDeviceCaps caps_;
    bool hasOutputCallback_ = false;
    OutputCallback outputCallback_;
};

class ZARN_MIDI_API MidiOutputPortsWin32 : public MidiOutputPorts {
public:
    explicit MidiOutputPortsWin32(unsigned char portCount);
    ~MidiOutputPortsWin32() override;

    // Every port in port order.
    void SendMidiBuffer(MidiBuffer& buffer) override;
    void RegisterMidiBuffer(std::shared_ptr<MidiBuffer> buffer) override;

    // Prepares every registered buffer for the synthesizer, points every port
    // at it and restarts it. On a failure the buffers prepared so far are
    // given back, no port is connected, and the error propagates.
    void ConnectSynth(WinSynth& synth);
    // Stops the synthesizer, gives back every registered buffer's blocks and
    // frees the quarantined ones it returned; a buffer that keeps some prints
    // "WARNING: <name> has <n> quarantined data buffers after midiStreamStop.".
    // Failures are printed as "WARNING: " lines: disconnecting always ends.
    void DisconnectSynth(WinSynth& synth);
    // Frees the quarantined blocks the synthesizer has given back.
    void CleanUpQuarantinedDataBuffers(WinSynth& synth);

    unsigned char GetPortCount() const { return static_cast<unsigned char>(ports_.size()); }
    std::shared_ptr<MidiOutputPortWin32> GetPort(unsigned char port);

private:
    // The registered buffers of the platform's kind, taken under the lock.
    std::vector<MidiBufferWin32*> PlatformBuffers();
    // Null clears the callbacks.
    void SetPortCallbacks(WinSynth* synth);

    std::vector<std::shared_ptr<MidiOutputPortWin32>> ports_;
    std::vector<std::shared_ptr<MidiBuffer>> buffers_;
};

// A new MidiOutputPortsWin32 for that many ports; the caller owns it.
ZARN_MIDI_API MidiOutputPorts* CreateMidiPorts(unsigned char portCount);
