#pragma once
// Recording stand-ins for the multi-player manager's tests: a player that
// logs every call and a ramp sleeper that logs every step instead of
// sleeping (and can hold one step until the test lets it go).
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "sfx/Sources/cross_platform/sfx_dto.h"
#include "sfx/Sources/cross_platform/sfx_player_interface.h"
#include "sfx/Sources/cross_platform/sfx_worker_volume.h"

namespace zarn::audio::test {

struct PlayerCall {
    std::string what;  // "Play", "Stop", "StopUrgent", "SetVolume", "SetOutputDevice", ...
    float value = 0.0f;
    std::wstring text;
};

// What one fake player was asked, in order; shared with the test because
// the manager owns the player.
class PlayerLog {
public:
    void Add(PlayerCall call);
    std::vector<PlayerCall> Calls() const;
    std::vector<PlayerCall> CallsNamed(const std::string& what) const;
    size_t Count(const std::string& what) const { return CallsNamed(what).size(); }

private:
    mutable std::mutex mutex_;
    std::vector<PlayerCall> calls_;
};

class FakePlayer : public SfxPlayerInterface {
public:
    // volume: what Volume() answers until SetVolume. blockingWait: whether
    // WaitUntilDone() waits for a Stop (else it returns at once).
    explicit FakePlayer(std::shared_ptr<PlayerLog> log, sfx::SfxDto dto = sfx::SfxDto(), float volume = 1.0f,
                        bool blockingWait = false);

    void Play(double startFraction) override;
    void Stop(bool isUrgent) override;
    void Stop() override;
    void SetOutputDevice(const wchar_t* deviceId) override;
    void SetVolume(float volume) override;
    float Volume() override;
    void SetReverb(float) override {}
    void SetPan(float) override {}
    void SetSfxPath(const std::string&) override {}
    void ReplaceSfxData(const sfx::SfxDto& dto) override { dto_ = dto; }
    float GetDuration() override { return 1.0f; }
    void FadeTo(float, unsigned int) override {}
    bool Done() override;
    void WaitUntilDone() override;
    bool PlaysSameSfx(const sfx::SfxDto& dto) override { return dto == dto_; }
    const sfx::SfxDto& SfxData() const override { return dto_; }

private:
    std::shared_ptr<PlayerLog> log_;
    sfx::SfxDto dto_;
    bool blockingWait_;
    std::mutex mutex_;
    std::condition_variable stopped_;
    float volume_;
    bool playing_ = false;
};

// Records each ramp step. With HoldAt(n) the n-th step (counting from 1)
// waits until Release().
class RecordingSleeper {
public:
    struct Step {
        std::chrono::milliseconds time;
    };

    SfxSleeper Function();
    void HoldAt(size_t step);
    // Waits (up to a few seconds) until the held step is reached.
    bool WaitUntilHeld();
    void Release();
    std::vector<Step> Steps() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Step> steps_;
    size_t holdAt_ = 0;
    bool held_ = false;
    bool released_ = false;
};

sfx::SfxDto EffectRecord(const std::string& effectId, SfxType type, const std::string& name = "effect");

}  // namespace zarn::audio::test
