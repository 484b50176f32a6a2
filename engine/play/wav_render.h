#pragma once
// A WAV render whose file is completed when the engine lets its synthesizer
// go (render_outcome.h).
#include <memory>
#include <string>

#include "engine/play/render_outcome.h"
#include "midi/Sources/platform/synth_choice.h"

namespace kestrun_play {

// FluidSynth rendering to `path` at each open, each file completed when its
// sink is let go; a failure goes to `outcome` instead of a warning.
midi_platform::SynthSinkFactory CompletedWavFactory(std::string path, std::shared_ptr<RenderOutcome> outcome);

}  // namespace kestrun_play
