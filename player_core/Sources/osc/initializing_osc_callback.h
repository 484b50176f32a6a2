#pragma once
// The OSC callback of a flow control before the engine installs the
// program's: it keeps every cue handed to it, in order, so that none is lost
// while the player is being built. ShowControl::SetOscCallback passes them on.
#include <mutex>
#include <utility>
#include <vector>

#include "core/Sources/changelog/osc.h"
#include "player_core/Sources/osc/player_osc_callback.h"
#include "zarn_player_core_export.h"

class ZARN_PLAYER_CORE_API InitializingOscCallback : public zarn::PlayerOscCallback {
public:
    // A cue and its delay in milliseconds.
    using StoredCue = std::pair<CL::Osc, unsigned int>;

    InitializingOscCallback();
    InitializingOscCallback(const InitializingOscCallback& other);
    InitializingOscCallback& operator=(const InitializingOscCallback& other);
    ~InitializingOscCallback() override;

    // Throws std::runtime_error "Osc command is not supported during initialization".
    void ExecuteEvent(const CL::Osc& cue, unsigned int delay) override;
    // Keeps a copy of the cue with its delay.
    void EnqueueEvent(const CL::Osc& cue, unsigned int delay) override;

    // Copies of the stored cues in the order received.
    std::vector<StoredCue> GetStoredCues() const;

private:
    mutable std::mutex mutex_;
    std::vector<StoredCue> stored_;
};
