#pragma once
// What the audio engine asks of the sound-effect player controller: play and
// stop by player id, by event id or name, or by custom-audio parameters, and
// drive single players by id.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "sfx/Sources/cross_platform/custom_audio_parameters.h"
#include "sfx/Sources/cross_platform/sfx_dto.h"
#include "sfx/Sources/cross_platform/sfx_player_interface.h"
#include "sfx_export.h"

namespace zarn::sfx {
class ActiveAudioListModel;
}

namespace zarn::audio {

class SFX_API SfxPlayerControllerInterface {
public:
    virtual ~SfxPlayerControllerInterface();
    virtual void play(const CustomAudioParameters& parameters) = 0;
    // The id of the (last) player started; 0 when none was.
    virtual uint64_t play(const std::string& eventId) = 0;
    virtual bool play(uint64_t playerId) = 0;
    // Every player.
    virtual void stop(bool isUrgent) = 0;
    virtual void stop(const CustomAudioParameters& parameters) = 0;
    virtual void stop(const std::string& eventId) = 0;
    virtual void stop(uint64_t playerId) = 0;
    virtual void stop() = 0;
    virtual float GetDuration(uint64_t playerId) = 0;
    virtual void SetOutputDevice(uint64_t playerId, const wchar_t* deviceId) = 0;
    virtual void SetVolume(uint64_t playerId, float volume) = 0;
    virtual float Volume(uint64_t playerId) = 0;
    virtual void SetReverb(uint64_t playerId, float reverb) = 0;
    virtual void SetPan(uint64_t playerId, float pan) = 0;
    virtual void SetSfxPath(uint64_t playerId, const std::string& path) = 0;
    virtual bool Done(uint64_t playerId) = 0;
    virtual void WaitUntilDone(uint64_t playerId) = 0;
    virtual bool PlaysSameSfx(uint64_t playerId, const sfx::SfxDto& sfx) = 0;
    virtual std::optional<const sfx::SfxDto*> SfxData(uint64_t playerId) = 0;
    virtual std::optional<SfxPlayerInterface*> GetPlayer(const std::string& eventId) = 0;
    virtual std::optional<SfxPlayerInterface*> GetPlayer(uint64_t playerId) = 0;
    virtual void PreloadFile(const std::string& path) = 0;
    virtual void FadeTo(std::string eventId, float volume, float durationMs) = 0;
    virtual std::shared_ptr<zarn::sfx::ActiveAudioListModel> getActiveAudioList() = 0;
    virtual void SetPosition(uint64_t playerId, double fraction) = 0;

    // A text literal would otherwise pick play(uint64_t) never but stop(bool)
    // always (a pointer converts to bool before it converts to std::string).
    uint64_t play(const char* eventId) { return play(std::string(eventId)); }
    void stop(const char* eventId) { stop(std::string(eventId)); }
};

}  // namespace zarn::audio
