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
// The same for a stems render into `folder`, by the stems the open show has
// when the sink opens (midi_platform::CurrentStemLayout).
midi_platform::SynthSinkFactory CompletedStemsFactory(std::string folder, std::shared_ptr<RenderOutcome> outcome);

}  // namespace kestrun_play
