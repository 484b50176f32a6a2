#pragma once
// Where the flow control hands every OSC cue it reaches. The program's
// implementation sends the cue's message to the cue's network path; the
// player core itself sends nothing. Implementations are called from the
// engine's threads.
#include <string>
#include <vector>

#include "core/Sources/changelog/osc.h"
#include "zarn_player_core_export.h"

namespace zarn {

class ZARN_PLAYER_CORE_API PlayerOscCallback {
public:
    PlayerOscCallback() = default;
    PlayerOscCallback(const PlayerOscCallback&) = default;
    PlayerOscCallback& operator=(const PlayerOscCallback&) = default;
    virtual ~PlayerOscCallback();

    // Performs the cue after `delay` milliseconds.
    virtual void ExecuteEvent(const CL::Osc& cue, unsigned int delay) = 0;
    // A cue the flow control has reached, with its delay in milliseconds; the
    // implementation decides whether to perform it now or hold it back.
    virtual void EnqueueEvent(const CL::Osc& cue, unsigned int delay) = 0;
    // Cues reached together (those of one clock), in the order they are to
    // go. An implementation that sends them keeps them together; this one
    // hands each to EnqueueEvent.
    virtual void EnqueueEvents(const std::vector<CL::Osc>& cues, unsigned int delay);
    // The same, for cues of the song `songNumber`, which may no longer be
    // the current one when they go (the end of a song goes on to the next).
    // Here: EnqueueEvents.
    virtual void EnqueueSongEvents(const std::vector<CL::Osc>& cues, unsigned int delay,
                                   const std::string& songNumber);
    // The UDP port used when a cue names none. Here: does nothing.
    virtual void SetDefaultDestinationPort(unsigned short port);
};

}  // namespace zarn
