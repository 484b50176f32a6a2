#include "midi/Sources/platform/default_backend.h"

#include "midi/Sources/alsa/alsa_seq_backend.h"
#include "midi/Sources/fluidsynth/fluid_synth_sink.h"
#include "midi/Sources/platform/loopback_backend.h"

namespace midi_platform {

std::shared_ptr<Backend> CreateDefaultBackend() {
    try {
        return AlsaSeqBackend::Open();
    } catch (const Error&) {
        // No sequencer on this machine (no /dev/snd/seq): MIDI input lists
        // nothing and the rest of the program works on; the music still
        // plays through FluidSynth.
        auto loopback = LoopbackBackend::Create();
        loopback->SetSynthOpener([]() -> std::unique_ptr<SynthSink> { return FluidSynthSink::OpenLive(); });
        return loopback;
    }
}

}  // namespace midi_platform
