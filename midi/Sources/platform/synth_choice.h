#pragma once
// Which synthesizer the sequencer plays through. Unless a factory is
// installed, it is the backend's own (Backend::OpenSynth): FluidSynth playing
// live on the ALSA and the default backends, the recording sink on a test
// loopback. The engine installs a factory to choose another: a WAV render or
// the ALSA ports "ZARN Out 1", "ZARN Out 2", ... (fluid_synth_sink.h,
// alsa_out_sink.h).
//
// A sink serves every output port of the sequencer (Block::port). Sinks that
// must know how many before the first block (FluidSynth's channels, the ALSA
// ports) read OpeningSinkPorts() while they open.
#include <functional>
#include <memory>

#include "midi/Sources/platform/synth_sink.h"
#include "zarn_midi_export.h"

namespace midi_platform {

// Opens a sink; throws Error when it cannot.
using SynthSinkFactory = std::function<std::unique_ptr<SynthSink>()>;

// The installed factory's sink, else GetBackend()->OpenSynth(), for a
// sequencer of that many output ports (at least 1). Throws Error.
ZARN_MIDI_API std::unique_ptr<SynthSink> OpenSynthSink(unsigned ports = 1);
// The output ports of the sequencer whose sink OpenSynthSink opens on this
// thread now; 1 outside OpenSynthSink (a sink opened on its own).
ZARN_MIDI_API unsigned OpeningSinkPorts();
// Installs a factory (empty: the backend's sink again) and returns the
// previous one. Sinks already open stay as they are.
ZARN_MIDI_API SynthSinkFactory InstallSynthSinkFactory(SynthSinkFactory factory);

// Installs a factory for its lifetime and puts the previous one back.
class ZARN_MIDI_API ScopedSynthSinkFactory {
public:
    explicit ScopedSynthSinkFactory(SynthSinkFactory factory);
    ~ScopedSynthSinkFactory();
    ScopedSynthSinkFactory(const ScopedSynthSinkFactory&) = delete;
    ScopedSynthSinkFactory& operator=(const ScopedSynthSinkFactory&) = delete;

private:
    SynthSinkFactory previous_;
};

}  // namespace midi_platform
