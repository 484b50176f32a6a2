#pragma once
// Ramps a managed player's volume in 20 ms steps on a worker thread: a fade
// in sets the start volume and plays, then steps up; a fade out steps down,
// then stops the player and sets its final volume.
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

#include "sfx/Sources/cross_platform/sfx_player_interface.h"
#include "sfx/Sources/cross_platform/sfx_worker.h"
#include "sfx_export.h"

namespace zarn::audio {

// Waits between two ramp steps; tests pass one that records instead.
using SfxSleeper = std::function<void(std::chrono::milliseconds)>;

class SFX_API SfxWorkerVolume : public SfxWorker {
public:
    enum Mode : int { kFadeOut = 0, kFadeIn = 1 };
    static constexpr int kStepMs = 20;

    // player and playerLock belong to the managed player and outlive the
    // worker. Every call on the player holds playerLock. An empty sleeper
    // sleeps for real.
    SfxWorkerVolume(std::unique_ptr<SfxPlayerInterface>* player, std::recursive_mutex* playerLock, Mode mode,
                    int durationMs, float fromVolume, float toVolume, float finalVolume, SfxSleeper sleeper = {});
    ~SfxWorkerVolume() override;

    // The duration / 20 in single precision, rounded up; none for no time.
    static int StepCount(int durationMs);

protected:
    void Run() override;

private:
    int step_ = kStepMs;
    float from_;
    float to_;
    float final_;
    int duration_;
    std::unique_ptr<SfxPlayerInterface>* player_;
    Mode mode_;
    std::recursive_mutex* playerLock_;
    SfxSleeper sleep_;
};

}  // namespace zarn::audio
