#pragma once
// What the link needs of the player it keeps in step: the window and the
// console player each give one over their facade, so that neither the player
// nor the engine knows of the peer.
#include <cstdint>

#include "player_core/Sources/commands/player_command.h"
#include "show_sync/Sources/sync_message.h"

namespace zarn::sync {

class SyncedShow {
public:
    virtual ~SyncedShow();
    // This machine's steady clock (ns): the one its music follows.
    virtual std::int64_t NowNs() = 0;
    // The state now: the tick last heard and when (NowNs's clock), the
    // operator's tempo scale (without a trim), the last cue sent.
    virtual PlayState State() = 0;
    // A decision of the leader, on the facade's command path.
    virtual void Apply(const PlayerCommand& command) = 0;
    // A trim of the tempo on top of the operator's scale (1.0: none).
    virtual void Trim(double factor) = 0;
    // Takes the leader's song, transport, settings and position: `tick` is
    // where the leader is now.
    virtual void Match(const PlayState& leader, std::uint32_t tick) = 0;
    // The role changed: a line for the log (console) or the window.
    virtual void Said(const std::string& line) = 0;
};

}  // namespace zarn::sync
