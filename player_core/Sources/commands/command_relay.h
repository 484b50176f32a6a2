#pragma once
// What a machine that plays in step with another one puts on the facade's
// command path: it decides whether this machine's own operator may decide
// (a follower takes no decision of its own) and hears every decision carried
// out here, with the time it took effect, to pass it on. The facade knows
// nothing of the peer beyond this.
#include <cstdint>

#include "player_core/Sources/commands/player_command.h"
#include "zarn_player_core_export.h"

namespace zarn {

class ZARN_PLAYER_CORE_API CommandRelay {
public:
    virtual ~CommandRelay();
    // A decision of this machine's operator (window, MIDI, OSC): false
    // refuses it, and nothing happens.
    virtual bool AdmitLocal(const PlayerCommand& command) = 0;
    // How long after the decision it takes effect, so that a machine that
    // follows can carry it out at the same moment.
    virtual std::int64_t LeadNs() = 0;
    // A decision of this machine's operator that takes effect at
    // command.at.ns; called before it is carried out (then), on the
    // deciding thread, with no facade lock held.
    virtual void Announce(const PlayerCommand& command) = 0;
};

}  // namespace zarn
