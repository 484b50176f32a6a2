#pragma once
// A MIDI file render whose file is written when the engine lets its
// synthesizer go (render_outcome.h, midi_file_sink.h).
#include <memory>
#include <string>

#include "engine/play/midi_file_sink.h"
#include "engine/play/render_outcome.h"
#include "midi/Sources/platform/synth_choice.h"

namespace kestrun_play {

// A MidiFileSink writing `path` at each open, for as many ports as the
// engine opens it for, with the markers `markers` holds then (may be null);
// a file that cannot be written goes to `outcome`.
midi_platform::SynthSinkFactory CompletedMidiFactory(std::string path, std::shared_ptr<RenderOutcome> outcome,
                                                     std::shared_ptr<MarkerLog> markers);

}  // namespace kestrun_play
