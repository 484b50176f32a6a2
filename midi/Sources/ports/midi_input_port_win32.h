#pragma once
// One MIDI input device of the platform layer. Made with a device number
// only, it just reads the device's name; made with a callback, it opens the
// device, and once started hands every short message to the callback on the
// backend's input thread.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "midi/Sources/platform/backend.h"
#include "midi/Sources/ports/midi_port.h"
#include "zarn_midi_export.h"

class MidiInputPortWin32;

// Runs on the backend's input thread for every short message of an open port,
// started or not; the port's running flag says whether to use it.
using MidiInputCallback = void (*)(MidiInputPortWin32* port, std::uint8_t status, std::uint8_t data1,
                                   std::uint8_t data2);

class ZARN_MIDI_API MidiInputPortWin32 : public MidiInputPort {
public:
    // Reads the name only; nothing is opened.
    explicit MidiInputPortWin32(unsigned char device);
    // Opens the device. Throws MidiPortError "midiInOpen: <code> <text>";
    // nothing stays open then.
    MidiInputPortWin32(unsigned char device, MidiInputCallback callback, void* callbackTarget);
    // Stops and closes; no callback runs after it returns.
    ~MidiInputPortWin32() override;
    MidiInputPortWin32(const MidiInputPortWin32&) = delete;
    MidiInputPortWin32& operator=(const MidiInputPortWin32&) = delete;

    // Throws MidiPortError "midiInStart: <code> <text>".
    void Start() override;
    // Stops and closes the device.
    void KillIt();

    // Changes nothing: devices are known by number.
    bool SetUniqueId(int uniqueId) override;
    std::string GetDisplayName() override;
    int GetUniqueId() override;

    void* GetCallbackTarget() const { return callbackTarget_; }
    bool GetIsRunning() const;

private:
    void Close();

    // Guards running_, which the input thread reads.
    mutable std::recursive_mutex lock_;
    std::optional<std::string> name_;  // set when the device exists
    bool open_ = false;
    std::shared_ptr<midi_platform::Backend> backend_;
    std::unique_ptr<midi_platform::InputConnection> connection_;
    void* callbackTarget_ = nullptr;
    bool running_ = false;
};
