#pragma once
// The synthesizer the output ports play through: the platform layer's synth
// sink (midi_platform::OpenSynthSink), which takes the place of the stream
// on device 0. A block the sink does not give back in time is quarantined.
#include <cstdint>
#include <memory>
#include <mutex>

#include "midi/Sources/platform/synth_sink.h"
#include "zarn_midi_export.h"

class MidiBufferWin32;

class ZARN_MIDI_API Synth {
public:
    virtual ~Synth();
};

class ZARN_MIDI_API WinSynth : public Synth {
public:
    // Opens the sink for that many output ports. When it cannot, throws
    // MidiDeviceUnavailable with the sink's one-line reason.
    explicit WinSynth(unsigned char portCount = 1);
    // Closes the sink (a render completes its file).
    ~WinSynth() override;
    WinSynth(const WinSynth&) = delete;
    WinSynth& operator=(const WinSynth&) = delete;

    // Plays one port's data buffer as one block and waits until the sink
    // gives it back (midi_buffers::StreamOutDoneWait, 3 s); past that the
    // block is quarantined and a fresh one takes its place. An empty port
    // sends nothing. A null buffer (not the platform's kind) or a block not
    // prepared for this sink: a console line and std::logic_error. A port
    // beyond the buffer's ports: std::out_of_range. The sink refusing the
    // block: MidiImplementationError.
    void SendPortData(MidiBufferWin32* buffer, unsigned char port);
    // MidiImplementationError when the sink refuses.
    void Restart();
    void Stop();

    midi_platform::SynthSink& GetSink() { return *sink_; }
    // The identity blocks are prepared for (the stream handle).
    std::uintptr_t GetHandle() const { return sink_->Handle(); }

private:
    std::mutex mutex_;  // kept for derived synthesizers; no operation here takes it
    std::unique_ptr<midi_platform::SynthSink> sink_;
};
