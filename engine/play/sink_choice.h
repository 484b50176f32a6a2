#pragma once
// Where the console player sends the music, chosen and checked before the
// show loads, so that a sink this machine cannot play is named at once.
#include <stdexcept>
#include <string>

#include "engine/play/midi_render.h"
#include "engine/play/wav_render.h"
#include "midi/Sources/platform/synth_choice.h"

namespace kestrun_play {

// The sinks --sink accepts, one per line, indented for the help text.
extern const char kSinkList[];

// Empty when `id` names a sink (loopback, fluidsynth, jack, alsa, wav:<path>,
// midi:<path>), else the problem in one line.
std::string SinkIdProblem(const std::string& id);

// A sink that cannot play here; the text is one line saying which device is
// missing and which sinks would work here, or that a WAV or MIDI file's
// folder is.
class SinkUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The engine's synthesizer for a checked id:
//   "fluidsynth", "alsa"  opened here (SinkUnavailable when they cannot be),
//                         and that sink is the engine's first;
//   "loopback"            the silent sink;
//   "wav:<path>"          FluidSynth rendering to the file (SinkUnavailable
//                         when its folder does not exist); a file that
//                         cannot be completed goes to `render`;
//   "midi:<path>"         the show as played written to a Standard MIDI
//                         File (midi_file_sink.h) with the bars `markers`
//                         names (may be null), as "wav:" for its folder and
//                         a file that cannot be written;
//   ""                    empty (the engine follows the data folder's output
//                         device) when the data folder names one; else the
//                         automatic choice, which adds one line on how to
//                         hear the show when it finds no audio device.
// With `stems`, "wav:<folder>" renders the show's stems into that existing
// folder, a file each (SinkUnavailable when it is no folder).
midi_platform::SynthSinkFactory ChooseSink(const std::string& id, const std::string& dataFolder,
                                           std::shared_ptr<RenderOutcome> render,
                                           std::shared_ptr<MarkerLog> markers = nullptr, bool stems = false);

// The file a "wav:<path>" id writes; empty for any other id.
std::string WavPathOf(const std::string& id);

// The file a "midi:<path>" id writes; empty for any other id.
std::string MidiPathOf(const std::string& id);

// True for the sinks that write a file: they render offline unless asked to
// keep real time.
bool RendersToFile(const std::string& id);

// Why a "wav:<path>" or "midi:<path>" id cannot render there, in one line:
// something other than a regular file (or, for a WAV file, a character
// device) is at the path. Empty when it can, and for any other id.
std::string RenderPathProblem(const std::string& id);

}  // namespace kestrun_play
