#pragma once
// Which synthesizer the sequencer plays through. Unless a factory is
// installed, it is the backend's own (Backend::OpenSynth): FluidSynth playing
// live on the ALSA and the default backends, the recording sink on a test
// loopback. The engine installs a factory to choose another: a WAV render or
// the ALSA port "ZARN Out" (fluid_synth_sink.h, alsa_out_sink.h).
#include <functional>
#include <memory>

#include "midi/Sources/platform/synth_sink.h"
#include "zarn_midi_export.h"

namespace midi_platform {

// Opens a sink; throws Error when it cannot.
using SynthSinkFactory = std::function<std::unique_ptr<SynthSink>()>;

// The installed factory's sink, else GetBackend()->OpenSynth(). Throws Error.
ZARN_MIDI_API std::unique_ptr<SynthSink> OpenSynthSink();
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
