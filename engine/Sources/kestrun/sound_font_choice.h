#pragma once
// Which SoundFont the FluidSynth sinks load: the open show's own (its
// folder's "soundfont" file) or, without one, the stock General MIDI set.
// Process-wide, as one show is open at a time. A show's SoundFont that is
// missing or does not load is named once (a "WARNING: " line, and
// SoundFontProblem for the window), and the stock one plays.
#include <functional>
#include <memory>
#include <string>

#include "midi/Sources/fluidsynth/fluid_synth_sink.h"
#include "zarn_kestrun_export.h"

namespace ke2 {

// The show whose SoundFont the sinks opened from now on load; an empty
// folder (or a show without one) gives the stock SoundFont. Clears the
// problem of the show before.
ZARN_KESTRUN_API void SetShowSoundFont(const std::string& showFolder);

// The SoundFont the FluidSynth sinks play with: the show's own, else (none,
// or it does not load) the stock one. The file's path.
ZARN_KESTRUN_API std::string SoundFontPlaying();
// Why the show's own SoundFont does not play, in words naming the file;
// empty while it plays or the show has none.
ZARN_KESTRUN_API std::string SoundFontProblem();

// Opens a FluidSynth sink by `open` with options whose soundFont is the
// show's; when that fails, and the stock SoundFont opens, the show's is
// named as not loading. A failure with the stock one is `open`'s own.
ZARN_KESTRUN_API std::unique_ptr<midi_platform::FluidSynthSink> OpenWithShowSoundFont(
    const std::function<std::unique_ptr<midi_platform::FluidSynthSink>(const midi_platform::FluidSynthOptions&)>& open,
    midi_platform::FluidSynthOptions options = {});

}  // namespace ke2
