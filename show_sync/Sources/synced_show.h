#pragma once
// What the link needs of the player it keeps in step: the window and the
// console player each give one over their facade, so that neither the player
// nor the engine knows of the peer.
#include <cstdint>
#include <string>

#include "player_core/Sources/commands/player_command.h"
#include "show_sync/Sources/sync_message.h"

namespace zarn::sync {

// Where the leader's music is at a moment of this machine's clock, while it
// plays: its tick at `ns` and its pace.
struct LeaderTimeline {
    double tick = 0.0;
    std::int64_t ns = 0;
    double ticksPerSecond = 0.0;
    double TickAt(std::int64_t at) const { return tick + static_cast<double>(at - ns) * ticksPerSecond / 1e9; }
    std::int64_t NsOf(double at) const {
        return ticksPerSecond > 0 ? ns + static_cast<std::int64_t>((at - tick) / ticksPerSecond * 1e9) : ns;
    }
};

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
    // The change log in use, edits included, as its file would hold it.
    virtual std::string ChangeLogBytes() = 0;
    // Takes the leader's change log whole, as after an edit here: empty when
    // taken, else why not (nothing changed then).
    virtual std::string TakeChangeLog(const std::string& bytes) = 0;
    // A trim of the tempo on top of the operator's scale (1.0: none).
    virtual void Trim(double factor) = 0;
    // Takes the leader's song, settings and transport now, and its position
    // at the leader's next bar line: the music there starts on this machine
    // when it does on the leader's, `leadNs` being how long this player
    // takes from the move to the sound. Returns when the move is due (this
    // machine's clock); it is carried out then, off the caller's thread.
    virtual std::int64_t MoveTo(const PlayState& leader, const LeaderTimeline& timeline, std::int64_t leadNs) = 0;
    // A move not yet due is dropped (this machine leads now).
    virtual void CancelMove() = 0;
    // The role changed: a line for the log (console) or the window.
    virtual void Said(const std::string& line) = 0;
};

}  // namespace zarn::sync
