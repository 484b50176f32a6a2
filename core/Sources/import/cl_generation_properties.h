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
    // Files from outside the show's own workflow must sound as they do in
    // any player, so the packager sets these two.
    // A track whose name assigns a port and channel ("@p", "@ch") plays on
    // that channel: it takes the assigned channel as its track id instead of
    // its position.
    bool channelsFromTrackNames = false;
    // Every controller after tick 0 is kept with its value, not only the
    // allowed list (pitch-bend range, bank select, expression, ...).
    bool keepAllControllers = false;
    // One tick's channel messages of a track stay in the file's order, as a
    // player sends them (a note released, then the pedal pressed, stops),
    // instead of the reader's packet order with controllers and programs
    // first.
    bool keepTickOrder = false;
};

}  // namespace CL
