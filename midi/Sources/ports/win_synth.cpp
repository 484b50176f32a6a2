#include "midi/Sources/ports/win_synth.h"

#include <stdexcept>

#include "kit/cout_buffer.h"
#include "kit/format.h"
#include "midi/Sources/buffers/buffer_waits.h"
#include "midi/Sources/buffers/data_buffer.h"
#include "midi/Sources/buffers/midi_buffer_win32.h"
#include "midi/Sources/midi_errors.h"
#include "midi/Sources/platform/error.h"
#include "midi/Sources/platform/synth_choice.h"

namespace {

[[noreturn]] void ThrowStreamError(int line, const char* label, int code) {
    throw MidiImplementationError(kit::format("%s line %d: %s caused error %d, %s.", "win_synth.cpp", line, label,
                                              code, GetMidiErrorAsString(static_cast<unsigned>(code)).c_str()));
}

[[noreturn]] void ThrowLogicError(const char* line, const char* what) {
    kit::CoutBuffer() << line << kit::endl;
    throw std::logic_error(what);
}

std::unique_ptr<midi_platform::SynthSink> OpenSink(unsigned char portCount) {
    try {
        return midi_platform::OpenSynthSink(portCount);
    } catch (const midi_platform::Error& e) {
        // The sink's own words name the device or file and what went wrong;
        // the operator reads them as they are, one line.
        throw MidiDeviceUnavailable(e.what());
    }
}

}  // namespace

Synth::~Synth() = default;

WinSynth::WinSynth(unsigned char portCount) : sink_(OpenSink(portCount)) {}

WinSynth::~WinSynth() = default;

void WinSynth::SendPortData(MidiBufferWin32* buffer, unsigned char port) {
    if (buffer == nullptr) ThrowLogicError("SendPortData without a platform MIDI buffer.", "not a platform MIDI buffer.");
    DataBuffer& data = buffer->GetDataBuffer(port);
    if (!data.GetHeaderIsPrepared()) ThrowLogicError("Header is not prepared.", "Header is not prepared.");
    if (data.GetPreparedOutputHandle() != sink_->Handle()) {
        ThrowLogicError("Prepared output handle does not match.", "mismatched output handles.");
    }
    if (data.GetEventCount() == 0) return;
    data.SetInUse();
    if (const int code = sink_->Send(data.GetMidiHeader(), &DataBuffer::OnBlockDone); code != 0) {
        // A refused block is not held by the sink, so it is free again.
        data.SignalMidiStreamOutDone();
        ThrowStreamError(__LINE__, "calling midiStreamOut", code);
    }
    if (!data.WaitForMidiStreamOutDone(midi_buffers::StreamOutDoneWait())) {
        kit::CoutBuffer() << "midiStreamOutDone_ timed out " << "without receiving a mom done message. " << "Buffer "
                          << data.GetBufferName() << " will be quarantined." << kit::endl;
        buffer->QuarantineDataBuffer(port, *sink_);
    }
}

void WinSynth::Restart() {
    if (const int code = sink_->Restart(); code != 0) ThrowStreamError(__LINE__, "calling midiStreamRestart", code);
}

void WinSynth::Stop() { sink_->Stop(); }
