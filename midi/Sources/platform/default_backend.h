#pragma once
// The backend a process gets when nobody installed one.
#include <memory>

#include "midi/Sources/platform/backend.h"

namespace midi_platform {

// The ALSA sequencer when snd_seq_open succeeds, otherwise an empty loopback.
// Either opens FluidSynth, live, as its synthesizer.
std::shared_ptr<Backend> CreateDefaultBackend();

}  // namespace midi_platform
