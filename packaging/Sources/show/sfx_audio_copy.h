#pragma once
// The audio of a show's "@sfx", "@ambs" and "@ambe" effects: each
// definition's "effect_id" names an audio file beside the definitions, which
// goes into the show's own "sfx" folder under the same name, so the show
// folder carries what it plays.
#include <string>
#include <vector>

namespace CL {
class SongLog;
}

namespace zarn::packaging {

// One line per effect of the song whose audio file is not in the definition
// folder (or is no name inside it), naming the marker, the file and why.
std::vector<std::string> MissingEffectAudio(const CL::SongLog& song, const std::string& sfxFolder);

// Copies every effect's file into showSfxFolder (made when needed), each
// written whole or not at all; throws std::runtime_error in words.
void CopyEffectAudio(const std::vector<const CL::SongLog*>& songs, const std::string& sfxFolder,
                     const std::string& showSfxFolder);

}  // namespace zarn::packaging
