#include "sfx/Sources/cross_platform/sfx_worker_volume.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <utility>

namespace zarn::audio {

SfxWorkerVolume::SfxWorkerVolume(std::unique_ptr<SfxPlayerInterface>* player, std::recursive_mutex* playerLock,
                                 Mode mode, int durationMs, float fromVolume, float toVolume, float finalVolume,
                                 SfxSleeper sleeper)
    : from_(fromVolume),
      to_(toVolume),
      final_(finalVolume),
      duration_(durationMs),
      player_(player),
      mode_(mode),
      playerLock_(playerLock),
      sleep_(std::move(sleeper)) {
    if (!sleep_) sleep_ = [](std::chrono::milliseconds time) { std::this_thread::sleep_for(time); };
}

SfxWorkerVolume::~SfxWorkerVolume() {
    // The thread reads this object's members: end it before they go.
    RequestStop();
    Wait();
}

int SfxWorkerVolume::StepCount(int durationMs) {
    if (durationMs <= 0) return 0;
    return static_cast<int>(std::ceil(static_cast<float>(durationMs) / static_cast<float>(kStepMs)));
}

void SfxWorkerVolume::Run() {
    const int steps = StepCount(duration_);
    if (mode_ == kFadeIn) {
        if (StopRequested()) return;
        std::lock_guard lock(*playerLock_);
        (*player_)->SetVolume(from_);
        (*player_)->Play(0.0);
    }
    float volume = from_;
    for (int i = 0; i < steps; ++i) {
        volume = std::clamp(volume + (to_ - from_) / static_cast<float>(steps), 0.0f, 1.0f);
        if (StopRequested()) return;
        // The step's sleep holds the lock, so a Play or Stop on this player
        // waits at most one step.
        std::lock_guard lock(*playerLock_);
        (*player_)->SetVolume(volume);
        sleep_(std::chrono::milliseconds(step_));
    }
    if (mode_ == kFadeOut) {
        std::lock_guard lock(*playerLock_);
        (*player_)->Stop();
        (*player_)->SetVolume(final_);
    }
}

}  // namespace zarn::audio
