#pragma once
// The parameters of show packaging, passed to everything that builds show
// data or a song log from a MIDI file.
#include <string>

namespace CL {

struct CLGenerationProperties {
    // Where the "@sfx", "@ambs" and "@ambe" directives find their effect
    // definitions ("<name>.json" inside it, subfolders allowed).
    std::string sfxDefinitionFolder;
    // Sound-effect directives and event ids need it; without it the
    // sound-effect directives are refused.
    bool advancedFeatures = false;
};

}  // namespace CL
