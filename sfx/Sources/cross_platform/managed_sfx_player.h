#pragma once
// One player of the multi-player manager with its volume ramp. Every call on
// the player holds the player lock; the lifecycle lock serialises stopping,
// waiting for and replacing the ramp's worker, so at most one ramp runs.
#include <functional>
#include <memory>
#include <mutex>

#include "sfx/Sources/cross_platform/sfx_player_interface.h"
#include "sfx/Sources/cross_platform/sfx_worker_volume.h"
#include "sfx_export.h"

class SFX_API ManagedSfxPlayer {
public:
    // Owns the player. The sleeper paces the ramps (empty: real time).
    explicit ManagedSfxPlayer(std::unique_ptr<zarn::audio::SfxPlayerInterface> player,
                              zarn::audio::SfxSleeper sleeper = {});
    ManagedSfxPlayer(const ManagedSfxPlayer&) = delete;
    ManagedSfxPlayer& operator=(const ManagedSfxPlayer&) = delete;
    // Ends a running ramp, then deletes the worker and the player.
    ~ManagedSfxPlayer();

    // Ends a running ramp; then ramps in over fadeMs, or plays at once when
    // fadeMs is not positive or the volume is 0.
    void Play(int fadeMs);
    // Only while the player is not done: ramps out over fadeMs, replacing a
    // running ramp, or sets the volume and stops at once.
    void Stop(int fadeMs);
    // Waits for a running ramp to end (without stopping it), then for the
    // player to finish.
    void WaitUntilDone();
    // Runs action on the player under the player lock.
    void WithPlayer(const std::function<void(zarn::audio::SfxPlayerInterface&)>& action);
    const zarn::audio::sfx::SfxDto& SfxData();

private:
    void EndWorkerLocked_();

    std::recursive_mutex lifecycleLock_;
    std::recursive_mutex playerLock_;
    std::unique_ptr<zarn::audio::SfxPlayerInterface> player_;
    float volume_ = 1.0f;
    std::unique_ptr<zarn::audio::SfxWorker> worker_;
    zarn::audio::SfxSleeper sleeper_;
};
