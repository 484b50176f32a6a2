#pragma once
// The input port that feeds a target (the message dispatcher) from one MIDI
// input device. Each message arriving is one packet for the target:
// PacketStart, ProcessMessage, PacketEnd.
#include <cstdint>
#include <exception>

#include "core/Sources/notifications/zarn_log_exception.h"
#include "midi/Sources/input/midi_input_interface.h"
#include "midi/Sources/midi_message.h"
#include "midi/Sources/ports/midi_input_port_win32.h"

template <typename Target>
class MidiInputWin32 : public MidiInputInterface {
public:
    // Opens the device; throws MidiPortError.
    MidiInputWin32(unsigned char portIndex, Target* target) : port_(portIndex, &InputCallback, target) {}
    ~MidiInputWin32() override { port_.KillIt(); }

    void Start() override { port_.Start(); }
    unsigned char GetPortIndex() override { return port_.GetPortIndex(); }

private:
    // Runs on the backend's input thread; nothing may leave it.
    static void InputCallback(MidiInputPortWin32* port, std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
        try {
            if (!port->GetIsRunning()) return;
            auto* target = static_cast<Target*>(port->GetCallbackTarget());
            // One packet per message, so a flood of unbound messages cannot
            // grow the packet without end.
            target->PacketStart();
            target->ProcessMessage(MIDIMessage{status, data1, data2});
            target->PacketEnd();
        } catch (const std::exception& e) {
            ZarnLogException(e.what(), __FILE__, __LINE__);
        } catch (...) {
            ZarnLogException("Unknown exception.", __FILE__, __LINE__);
        }
    }

    MidiInputPortWin32 port_;
};
