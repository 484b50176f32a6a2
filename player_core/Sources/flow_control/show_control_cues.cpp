// ShowControl: handing the song's OSC cues to the OSC callback, and the cue
// volume.
#include <algorithm>
#include <mutex>
#include <vector>

#include "core/Sources/changelog/active_change_log.h"
#include "player_core/Sources/flow_control/show_control.h"

void ShowControl::TriggerOsc_(unsigned int from, unsigned int to, int delay) {
    const std::vector<CL::Osc> cues = OscCuesBetween_(from, to);
    if (!cues.empty()) DeliverOscCues_(cues, delay < 0 ? 0U : static_cast<unsigned int>(delay));
}

std::vector<CL::Osc> ShowControl::OscCuesBetween_(unsigned int from, unsigned int to) {
    std::lock_guard lock(stateLock_);
    const auto first = std::lower_bound(oscCues_.begin(), oscCues_.end(), from,
                                        [](const CL::Osc& cue, unsigned int tick) { return cue.abs_time() < tick; });
    const auto last = std::lower_bound(first, oscCues_.end(), to,
                                       [](const CL::Osc& cue, unsigned int tick) { return cue.abs_time() < tick; });
    return std::vector<CL::Osc>(first, last);
}

void ShowControl::DeliverOscCues_(const std::vector<CL::Osc>& cues, unsigned int delay) {
    // Under the state lock, as SetOscCallback is: a cue handed to the
    // initializing callback after its stored cues were passed on would be lost.
    std::lock_guard lock(stateLock_);
    oscCallback_->EnqueueEvents(cues, delay);
}

void ShowControl::DeliverSongOscCues_(const std::vector<CL::Osc>& cues, unsigned int delay,
                                      const std::string& songNumber) {
    std::lock_guard lock(stateLock_);
    oscCallback_->EnqueueSongEvents(cues, delay, songNumber);
}

double ShowControl::VolumeAtTick(const std::string& songNumber, unsigned int tick) {
    if (!oscProcessing_.load()) return 1.0;
    const ActiveChangeLogShared active;
    return active.Get().VolumeAtTick(songNumber, tick);
}

double ShowControl::VolumeAtTick(unsigned int tick) {
    std::string songNumber;
    {
        std::lock_guard lock(stateLock_);
        if (songData_ == nullptr) return 1.0;
        songNumber = songData_->GetSongNumber();
    }
    return VolumeAtTick(songNumber, tick);
}
