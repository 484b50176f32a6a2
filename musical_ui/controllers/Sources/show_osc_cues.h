#pragma once
// Every OSC cue of the change log, song by song in show order, with the
// song it belongs to: what the load's report of cues that cannot be sent and
// the OSC manager's question about deleted destinations both look through.
#include <memory>
#include <string>
#include <vector>

#include "core/Sources/changelog/zarn_event.h"

class Interface;

namespace zarn::qt {

struct ShowOscCue {
    std::string songNumber;
    std::string songName;
    std::unique_ptr<cmn::ZarnEvent> cue;  // a CL::Osc
};

// A song whose cues cannot be read is left out, with a line on standard
// error; the others are still listed.
std::vector<ShowOscCue> ShowOscCues(Interface& player);

}  // namespace zarn::qt
