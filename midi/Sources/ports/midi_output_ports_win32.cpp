#include "midi/Sources/ports/midi_output_ports_win32.h"

#include <exception>
#include <mutex>
#include <stdexcept>

#include "kit/cout_buffer.h"
#include "midi/Sources/buffers/midi_buffer_win32.h"
#include "midi/Sources/ports/win_synth.h"

MidiOutputPortWin32::MidiOutputPortWin32(unsigned char portIndex) : MidiOutputPort(portIndex) {
    capsValid_ = midi_platform::GetBackend()->OutputCaps(portIndex, caps_) == 0;
}

MidiOutputPortWin32::~MidiOutputPortWin32() = default;

bool MidiOutputPortWin32::SetUniqueId(int) { return true; }

std::string MidiOutputPortWin32::GetDisplayName() {
    return capsValid_ ? caps_.name : std::string("Not a valid output device.");
}

int MidiOutputPortWin32::GetUniqueId() { return 0; }

void MidiOutputPortWin32::SetMidiOutputCallback(OutputCallback callback) {
    outputCallback_ = std::move(callback);
    hasOutputCallback_ = static_cast<bool>(outputCallback_);
}

void MidiOutputPortWin32::ClearMidiOutputCallback() {
    outputCallback_ = nullptr;
    hasOutputCallback_ = false;
}

void MidiOutputPortWin32::SendMidiBuffer(MidiBuffer& buffer) {
    if (!hasOutputCallback_) return;
    outputCallback_(dynamic_cast<MidiBufferWin32*>(&buffer), GetPortIndex());
}

MidiOutputPortsWin32::MidiOutputPortsWin32(unsigned char portCount) {
    ports_.reserve(portCount);
    for (unsigned port = 0; port < portCount; ++port) {
        ports_.push_back(std::make_shared<MidiOutputPortWin32>(static_cast<unsigned char>(port)));
    }
}

MidiOutputPortsWin32::~MidiOutputPortsWin32() = default;

void MidiOutputPortsWin32::SendMidiBuffer(MidiBuffer& buffer) {
    std::lock_guard lock(mutex_);
    for (auto& port : ports_) port->SendMidiBuffer(buffer);
}

void MidiOutputPortsWin32::RegisterMidiBuffer(std::shared_ptr<MidiBuffer> buffer) {
    if (!buffer) throw std::invalid_argument("RegisterMidiBuffer: no buffer");
    std::lock_guard lock(mutex_);
    buffers_.push_back(std::move(buffer));
}

std::shared_ptr<MidiOutputPortWin32> MidiOutputPortsWin32::GetPort(unsigned char port) {
    std::lock_guard lock(mutex_);
    return ports_.at(port);
}

std::vector<MidiBufferWin32*> MidiOutputPortsWin32::PlatformBuffers() {
    std::lock_guard lock(mutex_);
    std::vector<MidiBufferWin32*> buffers;
    for (auto& registered : buffers_) {
        if (auto* buffer = dynamic_cast<MidiBufferWin32*>(registered.get())) buffers.push_back(buffer);
    }
    return buffers;
}

void MidiOutputPortsWin32::SetPortCallbacks(WinSynth* synth) {
    std::lock_guard lock(mutex_);
    for (auto& port : ports_) {
        if (synth == nullptr) {
            port->ClearMidiOutputCallback();
        } else {
            port->SetMidiOutputCallback(
                [synth](MidiBufferWin32* buffer, unsigned char index) { synth->SendPortData(buffer, index); });
        }
    }
}

void MidiOutputPortsWin32::ConnectSynth(WinSynth& synth) {
    const auto buffers = PlatformBuffers();
    std::size_t prepared = 0;
    try {
        for (; prepared < buffers.size(); ++prepared) buffers[prepared]->PrepareHeaders(synth.GetSink());
        SetPortCallbacks(&synth);
        synth.Restart();
    } catch (...) {
        SetPortCallbacks(nullptr);
        for (std::size_t i = 0; i < prepared; ++i) {
            try {
                buffers[i]->UnprepareHeaders(synth.GetSink());
            } catch (const std::exception&) {
                // The connection failed already; that error is the one to report.
            }
        }
        throw;
    }
}

void MidiOutputPortsWin32::DisconnectSynth(WinSynth& synth) {
    SetPortCallbacks(nullptr);
    // The sink gives back every block it still holds.
    synth.Stop();
    for (auto* buffer : PlatformBuffers()) {
        for (auto step : {&MidiBufferWin32::UnprepareHeaders, &MidiBufferWin32::CleanUpQuarantinedDataBuffers}) {
            try {
                (buffer->*step)(synth.GetSink());
            } catch (const std::exception& e) {
                kit::CoutBuffer() << "WARNING: " << e.what() << kit::endl;
            }
        }
        if (const unsigned left = buffer->GetQuarantinedDataBufferCount(); left > 0) {
            kit::CoutBuffer() << "WARNING: " << buffer->GetName() << " has " << left
                              << " quarantined data buffers after midiStreamStop." << kit::endl;
        }
    }
}

void MidiOutputPortsWin32::CleanUpQuarantinedDataBuffers(WinSynth& synth) {
    // The buffers' locks are taken without the ports' lock: a clock that
    // plays holds a buffer's lock and then takes the ports' lock.
    for (auto* buffer : PlatformBuffers()) buffer->CleanUpQuarantinedDataBuffers(synth.GetSink());
}

MidiOutputPorts* CreateMidiPorts(unsigned char portCount) { return new MidiOutputPortsWin32(portCount); }
