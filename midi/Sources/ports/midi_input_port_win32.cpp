#include "midi/Sources/ports/midi_input_port_win32.h"

#include "kit/format.h"
#include "midi/Sources/midi_errors.h"

namespace {
MidiPortError PortError(const char* label, const midi_platform::Error& e) {
    return MidiPortError(kit::format("%s: %d %s", label, e.code(), e.what()));
}
}  // namespace

MidiInputPortWin32::MidiInputPortWin32(unsigned char device)
    : MidiInputPort(device), name_(midi_platform::GetBackend()->InputName(device)) {}

MidiInputPortWin32::MidiInputPortWin32(unsigned char device, MidiInputCallback callback, void* callbackTarget)
    : MidiInputPort(device), backend_(midi_platform::GetBackend()), callbackTarget_(callbackTarget) {
    name_ = backend_->InputName(device);
    try {
        connection_ = backend_->OpenInput(device, [this, callback](std::uint8_t s, std::uint8_t d1, std::uint8_t d2) {
            callback(this, s, d1, d2);
        });
    } catch (const midi_platform::Error& e) {
        throw PortError("midiInOpen", e);
    }
    open_ = true;
}

MidiInputPortWin32::~MidiInputPortWin32() { KillIt(); }

void MidiInputPortWin32::Start() {
    if (connection_) {
        try {
            connection_->Start();
        } catch (const midi_platform::Error& e) {
            throw PortError("midiInStart", e);
        }
    }
    std::lock_guard lock(lock_);
    running_ = true;
}

void MidiInputPortWin32::KillIt() {
    {
        std::lock_guard lock(lock_);
        running_ = false;
    }
    // Closed outside the lock: closing waits for a callback in progress,
    // and that callback may be waiting for the lock to read running_.
    Close();
}

void MidiInputPortWin32::Close() {
    if (!open_) return;
    connection_->Reset();
    connection_->Close();
    connection_.reset();
    open_ = false;
}

bool MidiInputPortWin32::SetUniqueId(int) { return true; }

std::string MidiInputPortWin32::GetDisplayName() { return name_ ? *name_ : "Not a valid input device."; }

int MidiInputPortWin32::GetUniqueId() { return 0; }

bool MidiInputPortWin32::GetIsRunning() const {
    std::lock_guard lock(lock_);
    return running_;
}
