#pragma once
// A SoundFont read ahead: FluidSynth keeps the samples of a loaded SoundFont
// in one cache for the whole process, shared by every synthesizer that loads
// the same file, so a synthesizer opened while a preload lives finds the
// samples there and loads in a fraction of the time. The preload itself
// takes as long as a load (seconds for a large General MIDI set): made on a
// worker thread, it keeps a window answering while the samples are read.
#include <memory>
#include <string>

#include "zarn_midi_export.h"

namespace midi_platform {

class ZARN_MIDI_API SoundFontPreload {
public:
    // Loads the file into a synthesizer of its own; never throws: a file that
    // does not load is left to the sink that opens it, which names it.
    explicit SoundFontPreload(const std::string& path);
    ~SoundFontPreload();
    SoundFontPreload(const SoundFontPreload&) = delete;
    SoundFontPreload& operator=(const SoundFontPreload&) = delete;

    bool Loaded() const { return loaded_; }

private:
    struct Fluid;
    std::unique_ptr<Fluid> fluid_;
    bool loaded_ = false;
};

}  // namespace midi_platform
