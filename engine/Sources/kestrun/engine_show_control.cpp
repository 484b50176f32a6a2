/*
 * Turns positions the renderer reports into status lines and OSC cues; the caesura queue and loop
 * state are read under the state lock, which is let go before a status is queued.
 */
#include "engine/Sources/kestrun/engine_show_control.h"

#include <mutex>

namespace ke2 {

EngineShowControl::EngineShowControl(ActiveSongNumber& songNumber, const zarn_midi::ShowData& show,
                                     UserControls& controls)
    : ShowControl(songNumber, show), howToPlay_(controls) {}

EngineShowControl::~EngineShowControl() = default;

// An empty queue, a tick outside the front caesura's countdown, or a pass that loops back first
// leaves the status already queued in place.
void EngineShowControl::RequeueCaesuraCount(unsigned int tick) {
    int count = 0;
    {
        std::lock_guard lock(stateLock_);
        if (caesuraQueue_.empty()) return;
        const CountdownCaesura& front = caesuraQueue_.front();
        if (!front.WithinCountdownRange(tick)) return;
        // A pass that loops back before the caesura shows its loop instead.
        if (!CaesuraComesOnThisPass_(tick, front.GetTickIndex())) return;
        // One less for every countdown beat at or before the tick.
        count = front.GetCountdown(tick);
    }
    QueueStatus_("Caesura", count, tick);
}

std::vector<CL::Osc> EngineShowControl::OscCuesBetween(unsigned int from, unsigned int to) {
    if (!GetOscProcessing() || to <= from) return {};
    return OscCuesBetween_(from, to);
}

void EngineShowControl::HandOverHeardOscCues(const std::vector<CL::Osc>& cues, const std::string& songNumber) {
    if (cues.empty() || !GetOscProcessing()) return;
    DeliverSongOscCues_(cues, 0, songNumber);
}

void EngineShowControl::PlayThroughHold(unsigned int nextClockTick) {
    // Read before the release, because the closing count of 0 is queued at this tick afterwards;
    // the loop status then follows at nextClockTick.
    const unsigned int caesura = GetCaesuraTickIndex();
    FlowControlExit();
    std::string type;
    int count = 0;
    {
        std::lock_guard lock(stateLock_);
        LoopStatus_(&type, &count);
    }
    QueueStatus_("Caesura", 0, caesura);
    QueueStatus_(type, count, nextClockTick);
}

}  // namespace ke2
