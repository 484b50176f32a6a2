#pragma once
// The engine's handle on the one player controller: every call goes to the
// process-wide SfxPlayerControllerImpl. The first controller (or handle)
// made in the process creates it and hands it the repository.
#include <memory>

#include "sfx/Sources/cross_platform/sfx_player_controller_interface.h"
#include "sfx/Sources/cross_platform/sfx_repository.h"
#include "sfx_export.h"

namespace zarn::audio {

class SFX_API SfxPlayerController : public SfxPlayerControllerInterface {
public:
    // Only the first controller of the process takes the repository.
    explicit SfxPlayerController(std::unique_ptr<SfxRepository>& repository);
    // A controller first made this way has no repository.
    SfxPlayerController();
    ~SfxPlayerController() override;

    using SfxPlayerControllerInterface::play;
    using SfxPlayerControllerInterface::stop;

    void play(const CustomAudioParameters& parameters) override;
    uint64_t play(const std::string& eventId) override;
    bool play(uint64_t playerId) override;
    void stop(bool isUrgent) override;
    void stop(const CustomAudioParameters& parameters) override;
    void stop(const std::string& eventId) override;
    void stop(uint64_t playerId) override;
    void stop() override;
    float GetDuration(uint64_t playerId) override;
    void SetOutputDevice(uint64_t playerId, const wchar_t* deviceId) override;
    void SetVolume(uint64_t playerId, float volume) override;
    float Volume(uint64_t playerId) override;
    void SetReverb(uint64_t playerId, float reverb) override;
    void SetPan(uint64_t playerId, float pan) override;
    void SetSfxPath(uint64_t playerId, const std::string& path) override;
    bool Done(uint64_t playerId) override;
    void WaitUntilDone(uint64_t playerId) override;
    bool PlaysSameSfx(uint64_t playerId, const sfx::SfxDto& sfx) override;
    std::optional<const sfx::SfxDto*> SfxData(uint64_t playerId) override;
    std::optional<SfxPlayerInterface*> GetPlayer(const std::string& eventId) override;
    std::optional<SfxPlayerInterface*> GetPlayer(uint64_t playerId) override;
    void PreloadFile(const std::string& path) override;
    void FadeTo(std::string eventId, float volume, float durationMs) override;
    std::shared_ptr<zarn::sfx::ActiveAudioListModel> getActiveAudioList() override;
    void SetPosition(uint64_t playerId, double fraction) override;

private:
    SfxPlayerControllerInterface* impl_;
};

}  // namespace zarn::audio
