#pragma once
// The MIDI platform layer: the operating system's MIDI input devices, the
// synthesizer sink, output device diagnostics and thread priority, behind
// one interface. The process has one backend at a time: the ALSA sequencer
// when it can be opened, otherwise an empty loopback; tests install their own.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "midi/Sources/platform/error.h"
#include "midi/Sources/platform/synth_sink.h"
#include "zarn_midi_export.h"

namespace midi_platform {

// One short message: status, data1, data2 (0 where the message has fewer
// data bytes).
using ShortMessageCallback = std::function<void(std::uint8_t status, std::uint8_t data1, std::uint8_t data2)>;

// An open input device. Messages reach the callback only between Start and
// Reset or Close, one short message per call, on a thread of the backend;
// system-exclusive data never does.
class ZARN_MIDI_API InputConnection {
public:
    // Closes.
    virtual ~InputConnection();
    // Throws Error.
    virtual void Start() = 0;
    // Stops delivering; the device stays open and can be started again.
    virtual void Reset() = 0;
    // Idempotent. No callback runs after it returns, except when called from
    // the callback itself, which then finishes normally.
    virtual void Close() = 0;
};

// The capabilities of an output device, as the diagnostics print them.
struct OutputDeviceCaps {
    std::uint16_t manufacturerId = 0;
    std::uint16_t productId = 0;
    std::uint32_t driverVersion = 0;
    std::string name;  // UTF-8
    // 1 hardware port, 2 synthesizer, ... 7 software synthesizer.
    std::uint16_t technology = 0;
    std::uint16_t voices = 0;
    std::uint16_t notes = 0;
    std::uint16_t channelMask = 0;
    std::uint32_t support = 0;
};

// The multimedia code for a device number out of range, which every backend
// returns from OutputCaps for such a number.
inline constexpr int kBadDeviceId = 2;

class ZARN_MIDI_API Backend {
public:
    virtual ~Backend();

    // Input devices, numbered 0 to InputCount() - 1 in a stable order while
    // no device comes or goes.
    virtual unsigned InputCount() = 0;
    // The device's name in UTF-8; nullopt for a number that is no device.
    virtual std::optional<std::string> InputName(unsigned device) = 0;
    // Always 0: devices are known by number.
    virtual int InputUniqueId(unsigned device);
    // Opens an input device; throws Error.
    virtual std::unique_ptr<InputConnection> OpenInput(unsigned device, ShortMessageCallback callback) = 0;

    // Output devices, for diagnostics.
    virtual unsigned OutputCount() = 0;
    // 0 and the capabilities, or a code (kBadDeviceId for an unknown number).
    virtual int OutputCaps(unsigned device, OutputDeviceCaps& caps) = 0;
    // The backend's text for one of its codes.
    virtual std::string ErrorText(int code) = 0;

    // Throws Error when no synthesizer can be opened.
    virtual std::unique_ptr<SynthSink> OpenSynth() = 0;

    // Raises the calling thread to the highest real-time priority. 0, or an
    // errno value when the system refuses.
    virtual int SetCurrentThreadPriorityHighest() = 0;
};

// The process's backend, created on first use: the ALSA sequencer when it
// opens, else an empty loopback.
ZARN_MIDI_API std::shared_ptr<Backend> GetBackend();
// Installs a backend and returns the previous one; null means the default is
// made again on next use. Objects that opened devices keep their backend alive.
ZARN_MIDI_API std::shared_ptr<Backend> InstallBackend(std::shared_ptr<Backend> backend);

// Installs a backend for its lifetime and puts the previous one back.
class ZARN_MIDI_API ScopedBackend {
public:
    explicit ScopedBackend(std::shared_ptr<Backend> backend);
    ~ScopedBackend();
    ScopedBackend(const ScopedBackend&) = delete;
    ScopedBackend& operator=(const ScopedBackend&) = delete;

private:
    std::shared_ptr<Backend> previous_;
};

// Names the calling thread (full name in kit::threadNames, 15 characters for
// the OS).
ZARN_MIDI_API void SetCurrentThreadName(const std::string& name);
// GetBackend()->SetCurrentThreadPriorityHighest().
ZARN_MIDI_API int SetCurrentThreadPriorityHighest();

}  // namespace midi_platform
