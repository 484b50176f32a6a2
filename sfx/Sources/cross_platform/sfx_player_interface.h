/*
 * Lets callers start, stop, fade, adjust and query one player without knowing whether the object
 * does the work itself or passes the calls on. All operations but the destructor are pure virtual,
 * so a concrete player has to supply them all.
 */
#pragma once
// What the controller and the multi-player manager ask of a sound-effect player.
#include <string>

#include "sfx/Sources/cross_platform/sfx_dto.h"
#include "sfx_export.h"

namespace zarn::audio {

class SFX_API SfxPlayerInterface {
public:
    virtual void Play(double startFraction) = 0;
    virtual void Stop(bool isUrgent) = 0;
    virtual void Stop() = 0;
    virtual void SetOutputDevice(const wchar_t* deviceId) = 0;
    virtual void SetVolume(float volume) = 0;
    virtual float Volume() = 0;
    virtual void SetReverb(float reverb) = 0;
    virtual void SetPan(float pan) = 0;
    virtual void SetSfxPath(const std::string& path) = 0;
    virtual void ReplaceSfxData(const sfx::SfxDto& dto) = 0;
    virtual float GetDuration() = 0;
    virtual void FadeTo(float volume, unsigned int durationMs) = 0;
    // Virtual, so deleting a player through this interface also runs the implementation's
    // destructor.
    virtual ~SfxPlayerInterface();
    virtual bool Done() = 0;
    virtual void WaitUntilDone() = 0;
    virtual bool PlaysSameSfx(const sfx::SfxDto& dto) = 0;
    virtual const sfx::SfxDto& SfxData() const = 0;
};

}  // namespace zarn::audio
