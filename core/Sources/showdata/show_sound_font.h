#pragma once
// A show may bring its own SoundFont: one SF2 or SF3 file in the show
// folder's "soundfont" folder, which the synthesizer loads instead of the
// stock General MIDI set. Copying the show folder takes it along.
#include <string>

#include "zarn_core_export.h"

namespace zarn_midi {

inline constexpr const char* kShowSoundFontFolderName = "soundfont";

ZARN_CORE_API std::string ShowSoundFontFolder(const std::string& showFolder);
// ".sf2" or ".sf3", in any case.
ZARN_CORE_API bool IsSoundFontFileName(const std::string& name);
// Empty when FluidSynth loads the file as an SF2 or SF3 SoundFont; else
// why not, in words: it cannot be read, is no SoundFont, is cut short, or
// is damaged (naming the part and the byte where FluidSynth stops).
ZARN_CORE_API std::string SoundFontFileProblem(const std::string& path);
// The show's SoundFont: the first SF2 or SF3 file, by name, in its
// soundfont folder; empty when it has none.
ZARN_CORE_API std::string ShowSoundFontPath(const std::string& showFolder);

}  // namespace zarn_midi
