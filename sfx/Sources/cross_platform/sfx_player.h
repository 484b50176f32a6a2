#pragma once
// The engine's handle on one sound-effect player: it owns a proxy to the
// player that the controller made for the record. Movable, not copyable; a
// moved-from handle throws SfxException "No SFX Implementation Available"
// from every call.
#include <memory>
#include <string>

#include "sfx/Sources/cross_platform/sfx_dto.h"
#include "sfx/Sources/cross_platform/sfx_player_interface.h"
#include "sfx_export.h"

namespace zarn::audio {

class SFX_API SfxPlayer : public SfxPlayerInterface {
public:
    // Returns once the controller has made the player (see SfxPlayerProxy).
    explicit SfxPlayer(const sfx::SfxDto& sfx);
    SfxPlayer(SfxPlayer&& other) noexcept;
    SfxPlayer& operator=(SfxPlayer&& other) noexcept;
    SfxPlayer(const SfxPlayer&) = delete;
    SfxPlayer& operator=(const SfxPlayer&) = delete;
    ~SfxPlayer() override;

    // Plays as the controller's play by id does; the fraction is not used.
    void Play(double startFraction) override;
    void Stop(bool isUrgent) override;
    void Stop() override;
    void SetOutputDevice(const wchar_t* deviceId) override;
    void SetVolume(float volume) override;
    float Volume() override;
    void SetReverb(float reverb) override;
    void SetPan(float pan) override;
    void SetSfxPath(const std::string& path) override;
    void ReplaceSfxData(const sfx::SfxDto& dto) override;
    float GetDuration() override;
    void FadeTo(float volume, unsigned int durationMs) override;
    bool Done() override;
    void WaitUntilDone() override;
    bool PlaysSameSfx(const sfx::SfxDto& dto) override;
    const sfx::SfxDto& SfxData() const override;

private:
    SfxPlayerInterface& Proxy_() const;

    std::unique_ptr<SfxPlayerInterface> proxy_;
};

namespace sfx {

// A new handle for the record, owned by the caller.
SFX_API SfxPlayerInterface* GetSfxPlayer(const SfxDto& sfx);

}  // namespace sfx

}  // namespace zarn::audio
