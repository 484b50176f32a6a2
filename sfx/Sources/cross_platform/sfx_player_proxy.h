#pragma once
// Stands in for a player that lives in the controller: every call becomes a
// signal carrying the player id, and a query also carries a promise that
// the controller's slot fulfils. The proxy keeps no reference to that
// promise, so a request the controller can never answer ends in
// std::future_error (broken promise) instead of a wait without end.
// On the controller's thread every step is a direct call; from another
// thread the caller blocks until the controller's event loop has answered.
#include <QObject>

#include <cstdint>
#include <future>
#include <memory>
#include <string>

#include "sfx/Sources/cross_platform/audio_device_type.h"
#include "sfx/Sources/cross_platform/sfx_dto.h"
#include "sfx/Sources/cross_platform/sfx_player_interface.h"
#include "sfx_export.h"

namespace zarn::audio {

class SFX_API SfxPlayerProxy : public QObject, public SfxPlayerInterface {
    Q_OBJECT

public:
    // Returns once the controller has made the player, or throws what kept
    // it from doing so. Takes a player id either way.
    explicit SfxPlayerProxy(sfx::SfxDto sfx, QObject* parent = nullptr);
    // The controller's player stays.
    ~SfxPlayerProxy() override;

    uint64_t Id() const { return id_; }

    // The start fraction is not passed on: the controller picks it.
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
    // Returns at once; the controller's thread does the waiting.
    void WaitUntilDone() override;
    bool PlaysSameSfx(const sfx::SfxDto& dto) override;
    // The controller player's own record.
    const sfx::SfxDto& SfxData() const override;

signals:
    void createSfxPlayerImpl(zarn::audio::SfxPlayerProxy* proxy, qulonglong id, zarn::audio::sfx::SfxDto sfx,
                             std::shared_ptr<std::promise<void>> playerCreated);
    void playSfx(qulonglong id);
    void stopSfx(qulonglong id, bool isUrgent = false);
    void getDuration(qulonglong id, std::shared_ptr<std::promise<float>> promise);
    void setOutputDevice(qulonglong id, zarn::audio::AudioDeviceType val);
    void setVolume(qulonglong id, float val);
    void volume(qulonglong id, std::shared_ptr<std::promise<float>> promise);
    void setReverb(qulonglong id, float val);
    void setPan(qulonglong id, float val);
    void setSfxPath(qulonglong id, std::string path);
    void done(qulonglong id, std::shared_ptr<std::promise<bool>> promise);
    void waitUntilDone(qulonglong id);
    void playsSameSfx(qulonglong id, zarn::audio::sfx::SfxDto sfx, std::shared_ptr<std::promise<bool>> promise);
    void sfxData(qulonglong id, std::shared_ptr<std::promise<const zarn::audio::sfx::SfxDto*>> promise);
    void replaceSfxData(qulonglong id, zarn::audio::sfx::SfxDto sfx);
    void fadeRequested(qulonglong id, double volume, uint duration);

private:
    const uint64_t id_;
};

}  // namespace zarn::audio
