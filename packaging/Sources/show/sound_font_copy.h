#pragma once
// The show's own SoundFont goes into the show folder's "soundfont" folder
// under its own name, once checked (zarn_midi::SoundFontFileProblem).
#include <string>

namespace zarn::packaging {

// Copies it into the show folder's soundfont folder (made here) and checks
// the copy's length; throws std::runtime_error in words.
void CopySoundFont(const std::string& path, const std::string& showFolder);

}  // namespace zarn::packaging
