#pragma once
// Plays one sound-effect record: every Play starts a playback on the playback
// pool that pulls an SfxAudioStream through a sink until the sink reports the
// end. Fades step the sink's volume geometrically every 30 ms on the player's
// own fade pool, so playbacks that fill the playback pool cannot hold them up.
// A playback takes fades and stops from the moment Play returns: what comes
// before its sink runs is carried out from the level the playback starts at,
// in place of the record's fade-in.
#include <QAudioFormat>
#include <QFuture>
#include <QMetaObject>
#include <QObject>
#include <QPromise>
#include <QString>
#include <QThreadPool>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "sfx/Sources/cross_platform/sfx_audio_sink.h"
#include "sfx/Sources/cross_platform/sfx_dto.h"
#include "sfx/Sources/cross_platform/sfx_file_interface.h"
#include "sfx/Sources/cross_platform/sfx_player_interface.h"
#include "sfx_export.h"

namespace zarn::audio {

class SFX_API SfxPlayerImpl : public QObject, public SfxPlayerInterface {
    Q_OBJECT
public:
    using VolumeType = float;
    using FadeType = unsigned int;

    SfxPlayerImpl(sfx::SfxDto record, std::shared_ptr<QThreadPool> playbackPool, std::shared_ptr<QThreadPool> stopPool,
                  QObject* parent = nullptr, SfxAudioBackend backend = SfxAudioBackend::Default());
    // Stops every playback at once and waits for them and for their fade
    // and stop tasks, which use this object.
    ~SfxPlayerImpl() override;

    // Not owned; must outlive the player. Null: each playback decodes the
    // record's effect path itself.
    void SetFile(SfxFileInterface* reader);

    void Play(double startFraction) override;
    void Stop(bool isUrgent) override;
    void Stop() override { Stop(false); }
    void SetOutputDevice(const wchar_t* deviceId) override;
    void SetVolume(float volume) override;
    float Volume() override;
    void SetReverb(float reverb) override;
    void SetPan(float pan) override;
    void SetSfxPath(const std::string& path) override;
    void ReplaceSfxData(const sfx::SfxDto& dto) override;
    float GetDuration() override { return duration_; }
    void FadeTo(float volume, unsigned int durationMs) override;
    bool Done() override;
    void WaitUntilDone() override;
    bool PlaysSameSfx(const sfx::SfxDto& dto) override;
    const sfx::SfxDto& SfxData() const override { return *record_; }

    void Restart();
    void SetPosition(double fraction);

signals:
    void cancelSfx(bool isUrgent);
    void sfxFinished(QString eventId);
    void sfxFileRequested(std::string effectId, std::promise<const zarn::audio::SfxFileInterface*>& sfxFile);
    void fadeRequested(float volume, unsigned int duration, bool stopAfterFade = false);
    void fadeSuspensionRequested();
    void fadeResumeRequested();
    void fadeCancellationRequested();
    void progress(double progress);
    void restartRequested();
    void jumpToPosition(double position);

private:
    struct Playback;
    struct FadeRequest {
        float volume;
        unsigned int durationMs;
        bool stopAfterFade;
    };

    // Made by Play on the caller's thread, so that a fade or stop asked for
    // before the playback task runs reaches its playback.
    std::vector<QMetaObject::Connection> Connect_(const std::shared_ptr<Playback>& playback);
    void StartPlayer(const std::shared_ptr<Playback>& playback, std::vector<QMetaObject::Connection> connections,
                     double startFraction);
    QAudioFormat ChooseFormat_() const;
    // Runs the request on the playback, or keeps it for the playback's start.
    void AskFade_(const std::shared_ptr<Playback>& playback, FadeRequest request);
    void AskFadeLocked_(const std::shared_ptr<Playback>& playback, FadeRequest request);
    void StartFadeLocked_(const std::shared_ptr<Playback>& playback, FadeRequest request);
    // The sink is running from its start level: carries out what was asked
    // for before, or else the record's fade-in. False: the playback was cut.
    bool BeginPlayback_(const std::shared_ptr<Playback>& playback, const std::shared_ptr<SfxAudioSink>& sink);
    // number: the fade's own, by which a newer fade of the playback is told.
    void FadeTo_(QPromise<void>& promise, std::weak_ptr<SfxAudioSink> sink, float target, unsigned int durationMs,
                 bool stopAfterFade, Playback& playback, unsigned int number);
    void StopTask_(bool isUrgent, const std::shared_ptr<Playback>& playback);
    void LogStop_(bool isUrgent) const;
    void PlaybackEnded_();

    std::atomic<uint16_t> count_{0};
    float duration_ = -1.0f;
    std::shared_ptr<sfx::SfxDto> record_;
    std::shared_ptr<QThreadPool> playbackPool_;
    std::shared_ptr<QThreadPool> stopPool_;
    SfxFileInterface* reader_ = nullptr;
    SfxAudioBackend backend_;
    QThreadPool fadePool_;
    std::atomic<bool> closing_{false};
    std::mutex doneMutex_;
    std::condition_variable doneChanged_;
    std::mutex tasksMutex_;
    std::vector<QFuture<void>> playbackTasks_;
};

}  // namespace zarn::audio
