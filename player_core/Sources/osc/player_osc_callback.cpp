/*
 * Supplies the default routing: a song's cues lose their song number and go through EnqueueEvents,
 * which passes them one by one, in vector order and with the same delay, to EnqueueEvent.
 */
#include "player_core/Sources/osc/player_osc_callback.h"

namespace zarn {

PlayerOscCallback::~PlayerOscCallback() = default;

void PlayerOscCallback::EnqueueEvents(const std::vector<CL::Osc>& cues, unsigned int delay) {
    for (const CL::Osc& cue : cues) EnqueueEvent(cue, delay);
}

void PlayerOscCallback::EnqueueSongEvents(const std::vector<CL::Osc>& cues, unsigned int delay,
                                          const std::string& /*songNumber*/) {
    EnqueueEvents(cues, delay);
}

void PlayerOscCallback::SetDefaultDestinationPort(unsigned short /*port*/) {}

}  // namespace zarn
