/*
 * Starts and stops one sound-effect player, either at once or by handing it to a worker that ramps
 * its volume. The worker gets the addresses of player_ and playerLock_, so it shares both with
 * this object and must be gone before they are. Where a method holds both locks, it takes the
 * lifecycle lock first and the player lock second.
 */
#include "sfx/Sources/cross_platform/managed_sfx_player.h"

#include <stdexcept>
#include <utility>

using zarn::audio::SfxPlayerInterface;
using zarn::audio::SfxWorkerVolume;

ManagedSfxPlayer::ManagedSfxPlayer(std::unique_ptr<SfxPlayerInterface> player, zarn::audio::SfxSleeper sleeper)
    : player_(std::move(player)), sleeper_(std::move(sleeper)) {
    // The methods use player_ without testing it, so a null player is refused here.
    if (!player_) throw std::invalid_argument("ManagedSfxPlayer needs a player");
}

ManagedSfxPlayer::~ManagedSfxPlayer() {
    std::lock_guard life(lifecycleLock_);
    EndWorkerLocked_();
    // The worker goes first because it holds a pointer to player_.
    worker_.reset();
    player_.reset();
}

// The caller holds lifecycleLock_ but not playerLock_. The worker object stays in place after it
// has ended, until a new one replaces it or the destructor resets it.
void ManagedSfxPlayer::EndWorkerLocked_() {
    if (!worker_) return;
    worker_->RequestStop();
    worker_->Wait();
}

void ManagedSfxPlayer::Play(int fadeMs) {
    std::lock_guard life(lifecycleLock_);
    EndWorkerLocked_();
    std::lock_guard lock(playerLock_);
    if (fadeMs > 0 && volume_ != 0.0f) {
        // The ramp starts from the player's current volume, not from 0, so a Play during a
        // fade-out picks up at the level reached.
        worker_ = std::make_unique<SfxWorkerVolume>(&player_, &playerLock_, SfxWorkerVolume::kFadeIn, fadeMs,
                                                    player_->Volume(), volume_, volume_, sleeper_);
        worker_->Start();
    } else {
        player_->Play(0.0);
    }
}

void ManagedSfxPlayer::Stop(int fadeMs) {
    {
        // This lock is released before the lifecycle lock is taken below, which keeps the lock
        // order the same as in Play.
        std::lock_guard lock(playerLock_);
        if (player_->Done()) return;
    }
    if (fadeMs > 0 && volume_ != 0.0f) {
        // Waiting for the old ramp must not hold the player lock: the ramp needs it.
        std::lock_guard life(lifecycleLock_);
        EndWorkerLocked_();
        std::lock_guard lock(playerLock_);
        worker_ = std::make_unique<SfxWorkerVolume>(&player_, &playerLock_, SfxWorkerVolume::kFadeOut, fadeMs,
                                                    player_->Volume(), 0.0f, volume_, sleeper_);
        worker_->Start();
    } else {
        std::lock_guard lock(playerLock_);
        player_->SetVolume(volume_);
        player_->Stop();
    }
}

void ManagedSfxPlayer::WaitUntilDone() {
    {
        std::lock_guard life(lifecycleLock_);
        // Holding the lifecycle lock keeps worker_ from being replaced while this thread waits on
        // it.
        if (worker_ && worker_->Running()) worker_->Wait();
    }
    // Not under the player lock: a Stop from another thread must still reach
    // a player that this thread waits for.
    player_->WaitUntilDone();
}

void ManagedSfxPlayer::WithPlayer(const std::function<void(SfxPlayerInterface&)>& action) {
    // The mutex is recursive, so the action may call WithPlayer again on the same thread.
    std::lock_guard lock(playerLock_);
    action(*player_);
}

const zarn::audio::sfx::SfxDto& ManagedSfxPlayer::SfxData() {
    std::lock_guard lock(playerLock_);
    return player_->SfxData();
}
