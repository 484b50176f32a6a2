#pragma once
// The one owner of every sound-effect player: players by id, the decoded
// readers they play from, an index from event id to player id, the stock
// manifest, the shared playback pool and the active-audio list. A
// process-wide singleton living in the thread that first made it; signals
// from other threads reach it queued and need that thread's event loop.
// Loading and pruning run on that thread too, under the reload lock.
// No exception leaves a slot: one carrying a promise sets the exception on
// it, any other logs a warning.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThreadPool>

#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "sfx/Sources/cross_platform/active_audio_list_model.h"
#include "sfx/Sources/cross_platform/audio_device_type.h"
#include "kit/map_at.h"
#include "sfx/Sources/cross_platform/sfx_audio_sink.h"
#include "sfx/Sources/cross_platform/sfx_file_interface.h"
#include "sfx/Sources/cross_platform/sfx_manifest.h"
#include "sfx/Sources/cross_platform/sfx_player_controller_interface.h"
#include "sfx/Sources/cross_platform/sfx_player_id.h"
#include "sfx/Sources/cross_platform/sfx_player_impl.h"
#include "sfx/Sources/cross_platform/sfx_repository.h"
#include "sfx_export.h"

class QTimer;

namespace zarn::audio {

class SfxVorbisFile;
class UserAudioFile;

class SFX_API SfxPlayerControllerImpl : public QObject, public SfxPlayerControllerInterface {
    Q_OBJECT

public:
    // The first call makes the controller and takes the repository; later
    // calls return it and leave their argument alone. Never destroyed.
    static SfxPlayerControllerImpl* instance(std::unique_ptr<SfxRepository>& repository);
    // The audio output of every player made from now on (by default the
    // system's). Tests put a fake output here before the first player.
    static void SetAudioBackend(SfxAudioBackend backend);

    ~SfxPlayerControllerImpl() override;

    using SfxPlayerControllerInterface::play;
    using SfxPlayerControllerInterface::stop;

    void play(const CustomAudioParameters& parameters) override;
    uint64_t play(const std::string& eventId) override;
    bool play(uint64_t playerId) override;
    void stop(bool isUrgent) override;
    void stop(const CustomAudioParameters& parameters) override;
    void stop(const std::string& eventId) override;
    void stop(uint64_t playerId) override;
    void stop() override { stop(false); }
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

signals:
    void sfxPlayerControllerImplCreated(zarn::audio::SfxPlayerControllerImpl& impl);
    void sfxIsReady(QString effectId);
    void soundEffectError(QString priority, QString message, QString what);
    void playingSfx(qulonglong playerId, QString eventId);
    // Declared for listeners of older versions; never emitted.
    void sfxPlayerImplCreated(qulonglong id);
    void duration(qulonglong id, float val);
    void volume(qulonglong id, float val);
    void done(qulonglong id, bool val);
    void playsSameSfx(qulonglong id, bool val);
    void sfxData(qulonglong id, zarn::audio::sfx::SfxDto sfx);
    void initialize();
    void restartRequest(QString& eventId);

public slots:
    // Makes the player of a proxy under the proxy's id; the promise carries
    // the outcome (an id already present: std::logic_error).
    void createSfxPlayer(qulonglong id, zarn::audio::sfx::SfxDto sfx,
                         std::shared_ptr<std::promise<void>> playerCreated);
    void onPlaySfx(qulonglong id);
    void onStopSfx(qulonglong id, bool isUrgent = false);
    void onGetDuration(qulonglong id, std::shared_ptr<std::promise<float>> durationQuery);
    void onSetOutputDevice(qulonglong id, zarn::audio::AudioDeviceType val);
    void onSetVolume(qulonglong id, float val);
    void onVolume(qulonglong id, std::shared_ptr<std::promise<float>> volumeQuery);
    void onSetReverb(qulonglong id, float val);
    void onSetPan(qulonglong id, float val);
    void onSetSfxPath(qulonglong id, std::string path);
    void onDone(qulonglong id, std::shared_ptr<std::promise<bool>> doneQuery);
    void onWaitUntilDone(qulonglong id);
    void onPlaysSameSfx(qulonglong id, zarn::audio::sfx::SfxDto sfx,
                        std::shared_ptr<std::promise<bool>> playsSameSfxQuery);
    void onSfxData(qulonglong id, std::shared_ptr<std::promise<const zarn::audio::sfx::SfxDto*>> sfxDataQuery);
    void onReplaceSfxData(qulonglong id, zarn::audio::sfx::SfxDto sfx);
    void onFadeRequested(qulonglong id, double volume, uint duration);
    // Reloads the repository's definitions: load, then prune.
    void onSoundEffectsChanged();
    void onSfxFileRequested(std::string effectId, std::promise<const zarn::audio::SfxFileInterface*>& sfxFile);
    void onIsReady();
    void onActiveRepositoryRequested(std::promise<zarn::audio::SfxRepository*>* promise);
    void onActiveAudioListRequested(
        std::shared_ptr<std::promise<std::shared_ptr<zarn::sfx::ActiveAudioListModel>>> promise);
    void onPreloadCustomAudio(QString file);
    // The end of a playback of the sending player (the argument is its event id).
    void onPlayerDone(QString playerId);
    void onProgress(double progress);
    void onIsPinnedChanged(qulonglong id, bool isPinned);
    // Ends the player's playbacks and keeps its row for 10 ms, after which
    // the row shows playing again; the caller starts the new playback.
    void restart(qulonglong id);
    // An id without a player is ignored.
    void SetPosition(uint64_t playerId, double fraction) override;

private:
    explicit SfxPlayerControllerImpl(std::unique_ptr<SfxRepository>& repository, QObject* parent = nullptr);

    using ReaderMap = std::unordered_map<std::string, std::unique_ptr<SfxFileInterface>>;

    std::unique_ptr<SfxPlayerImpl> MakePlayer_(sfx::SfxDto record);
    SfxPlayerImpl& Player_(uint64_t id) { return *kit::MapAt(players_, id); }
    std::unique_ptr<SfxVorbisFile> MakeStockReader_(const std::string& path);
    std::unique_ptr<UserAudioFile> MakeUserReader_(const std::string& path);
    // Announces a stock reader's readiness once, even when it finished
    // decoding before its isReady could be connected.
    void AnnounceReady_(SfxVorbisFile* reader);
    // The length the list shows: from the reader under the effect id, or
    // for user audio under its file path.
    float ListDuration_(const sfx::SfxDto& record) const;
    // The end of a playback: once the player is done its row goes, or a
    // pinned row stops showing playing.
    void ConnectFinished_(SfxPlayerImpl* player, uint64_t id);
    void RowDone_(uint64_t id);
    // The id of a player (in the map or retiring) by its address.
    std::optional<uint64_t> IdOf_(const QObject* player) const;

    void QueueLoad_(bool prune);
    void loadSfx();
    void prunePlayers();
    // Stops a removed player at once and deletes it once its playbacks,
    // fades and stop tasks are over.
    void Retire_(uint64_t id, std::unique_ptr<SfxPlayerImpl> player);
    void DeleteRetired_();

    std::pair<uint64_t, SfxPlayerImpl*> createCustomAudioPlayer(const CustomAudioParameters& parameters);

    std::unique_ptr<ReaderMap> readers_;
    std::unordered_map<uint64_t, std::unique_ptr<SfxPlayerImpl>> players_;
    std::unordered_map<std::string, uint64_t> index_;
    zarn::sfx::SfxManifest manifest_;
    std::mutex reloadMutex_;
    std::shared_ptr<QThreadPool> playbackPool_;
    std::shared_ptr<zarn::sfx::ActiveAudioListModel> list_;
    std::unique_ptr<SfxRepository> repository_;

    // Removed players still ending, and readers dropped while they might use them.
    std::unordered_map<uint64_t, std::unique_ptr<SfxPlayerImpl>> retiring_;
    std::vector<std::unique_ptr<SfxFileInterface>> retiredReaders_;
    QTimer* retireTimer_ = nullptr;
    std::set<const SfxFileInterface*> announced_;
    // Rows whose player was still busy when a playback ended.
    std::set<uint64_t> rechecking_;
};

}  // namespace zarn::audio
