#pragma once
// How many processor cores an offline render lets FluidSynth use (its
// "synth.cpu-cores"): past 1, further threads render the voices of each
// block alongside the rendering thread, and the rendering thread sums their
// output and adds reverb and chorus. The music stays the same: FluidSynth
// sums in double precision, so the 16-bit file comes out alike to the sample.
// Live playback keeps to one core: its audio thread renders a few
// milliseconds at a time, and a show's voices take a small part of a core.
#include "zarn_midi_export.h"

namespace midi_platform {

// Past this, more threads gain little: reverb and chorus stay on the
// rendering thread, and each thread needs voices of its own to be worth its
// wake-up.
inline constexpr unsigned kMaxRenderCores = 8;

// The cores this process may run on (its CPU affinity, as taskset or a
// container limits it), at least 1.
ZARN_MIDI_API unsigned AvailableCores();

// `asked` within 1 and kMaxRenderCores; 0 asks for AvailableCores().
ZARN_MIDI_API unsigned RenderCores(unsigned asked);

}  // namespace midi_platform
