// The controller's slots. Reached by queued connections they have no caller
// to throw to, so no exception leaves them: a slot carrying a promise sets
// the exception on it (the waiting proxy rethrows it), any other logs it.
#include <optional>
#include <QDebug>
#include <QPointer>
#include <QTimer>

#include <type_traits>

#include "sfx/Sources/cross_platform/sfx_player_controller_impl.h"
#include "sfx/Sources/cross_platform/sfx_vorbis_file.h"

namespace zarn::audio {
namespace {

using zarn::sfx::ActiveAudioListModel;

constexpr int kRecheckMs = 20;

int RowOf(const ActiveAudioListModel& list, uint64_t id) {
    for (int row = 0; row < list.rowCount(); ++row) {
        if (list.data(list.index(row), ActiveAudioListModel::IdRole).toULongLong() == id) return row;
    }
    return -1;
}

void LogFailure(const char* slot, const char* what) {
    qWarning().noquote() << "Sound effect controller:" << slot << "failed:" << what;
}

template <typename Action>
void Guarded(const char* slot, Action&& action) {
    try {
        action();
    } catch (const std::exception& error) {
        LogFailure(slot, error.what());
    } catch (...) {
        LogFailure(slot, "unknown error");
    }
}

// Sets the promise to the answer, or to the exception the answer threw.
template <typename T, typename Answer>
void Fulfil(const char* slot, const std::shared_ptr<std::promise<T>>& promise, Answer&& answer) {
    if (!promise) {
        LogFailure(slot, "no promise to answer");
        return;
    }
    try {
        if constexpr (std::is_void_v<T>) {
            answer();
            promise->set_value();
        } else {
            promise->set_value(answer());
        }
    } catch (const std::future_error& error) {
        LogFailure(slot, error.what());  // answered before: nothing more to say
    } catch (const std::exception& error) {
        LogFailure(slot, error.what());
        promise->set_exception(std::current_exception());
    } catch (...) {
        LogFailure(slot, "unknown error");
        promise->set_exception(std::current_exception());
    }
}

}  // namespace

void SfxPlayerControllerImpl::createSfxPlayer(qulonglong id, zarn::audio::sfx::SfxDto sfx,
                                              std::shared_ptr<std::promise<void>> playerCreated) {
    Fulfil("createSfxPlayer", playerCreated, [&] {
        if (players_.contains(id)) throw std::logic_error("Duplicate sound effect player id");
        const std::string key = sfx.effectId();
        const auto stored = readers_->find(key);
        const bool stock = sfx.type() == AMBIENT || sfx.type() == PRIMARY;
        // Checked before anything is made, so a refused request leaves nothing behind.
        if (stored == readers_->end() && !stock) throw std::out_of_range(kit::kInvalidUnorderedMapKey);
        // A stock file comes from the manifest, as at loading: the effect id
        // (text from a change log) never becomes a path of its own.
        const std::optional<std::string> path = manifest_.path(key);
        if (stored == readers_->end() && !path) throw std::out_of_range(kit::kInvalidUnorderedMapKey);
        if (path) sfx.setEffectPath(*path);

        index_.try_emplace(sfx.eventId(), id);
        SfxPlayerImpl* player = players_.emplace(id, MakePlayer_(std::move(sfx))).first->second.get();
        ConnectFinished_(player, id);
        if (stored != readers_->end()) {
            player->SetFile(stored->second.get());
            emit sfxIsReady(QString::fromStdString(key));
        } else {
            // Its readiness is not announced.
            auto reader = MakeStockReader_(*path);
            player->SetFile(reader.get());
            readers_->emplace(key, std::move(reader));
        }
    });
}

void SfxPlayerControllerImpl::onPlaySfx(qulonglong id) {
    Guarded("onPlaySfx", [&] { play(static_cast<uint64_t>(id)); });
}

void SfxPlayerControllerImpl::onStopSfx(qulonglong id, bool isUrgent) {
    Guarded("onStopSfx", [&] {
        if (isUrgent) {
            Player_(id).Stop(true);
        } else {
            stop(static_cast<uint64_t>(id));
        }
    });
}

void SfxPlayerControllerImpl::onGetDuration(qulonglong id, std::shared_ptr<std::promise<float>> durationQuery) {
    Fulfil("onGetDuration", durationQuery, [&] { return GetDuration(id); });
}

void SfxPlayerControllerImpl::onSetOutputDevice(qulonglong id, zarn::audio::AudioDeviceType val) {
    Guarded("onSetOutputDevice", [&] { SetOutputDevice(id, val); });
}

void SfxPlayerControllerImpl::onSetVolume(qulonglong id, float val) {
    Guarded("onSetVolume", [&] { SetVolume(id, val); });
}

void SfxPlayerControllerImpl::onVolume(qulonglong id, std::shared_ptr<std::promise<float>> volumeQuery) {
    Fulfil("onVolume", volumeQuery, [&] { return Volume(id); });
}

void SfxPlayerControllerImpl::onSetReverb(qulonglong id, float val) {
    Guarded("onSetReverb", [&] { SetReverb(id, val); });
}

void SfxPlayerControllerImpl::onSetPan(qulonglong id, float val) {
    Guarded("onSetPan", [&] { SetPan(id, val); });
}

void SfxPlayerControllerImpl::onSetSfxPath(qulonglong id, std::string path) {
    Guarded("onSetSfxPath", [&] { SetSfxPath(id, path); });
}

void SfxPlayerControllerImpl::onDone(qulonglong id, std::shared_ptr<std::promise<bool>> doneQuery) {
    Fulfil("onDone", doneQuery, [&] { return Done(id); });
}

void SfxPlayerControllerImpl::onWaitUntilDone(qulonglong id) {
    Guarded("onWaitUntilDone", [&] { WaitUntilDone(id); });
}

void SfxPlayerControllerImpl::onPlaysSameSfx(qulonglong id, zarn::audio::sfx::SfxDto sfx,
                                             std::shared_ptr<std::promise<bool>> playsSameSfxQuery) {
    Fulfil("onPlaysSameSfx", playsSameSfxQuery, [&] { return PlaysSameSfx(id, sfx); });
}

void SfxPlayerControllerImpl::onSfxData(qulonglong id,
                                        std::shared_ptr<std::promise<const zarn::audio::sfx::SfxDto*>> sfxDataQuery) {
    Fulfil("onSfxData", sfxDataQuery, [&] { return *SfxData(id); });
}

void SfxPlayerControllerImpl::onReplaceSfxData(qulonglong id, zarn::audio::sfx::SfxDto sfx) {
    Guarded("onReplaceSfxData", [&] { Player_(id).ReplaceSfxData(sfx); });
}

void SfxPlayerControllerImpl::onFadeRequested(qulonglong id, double volume, uint duration) {
    Guarded("onFadeRequested", [&] { emit Player_(id).fadeRequested(static_cast<float>(volume), duration, false); });
}

void SfxPlayerControllerImpl::onSoundEffectsChanged() { QueueLoad_(true); }

void SfxPlayerControllerImpl::onSfxFileRequested(std::string effectId,
                                                 std::promise<const zarn::audio::SfxFileInterface*>& sfxFile) {
    Guarded("onSfxFileRequested", [&] {
        const auto found = readers_->find(effectId);
        sfxFile.set_value(found != readers_->end() ? found->second.get() : nullptr);
    });
}

void SfxPlayerControllerImpl::onIsReady() {
    // User-file readers are ready when they can play; only stock readers are announced.
    if (auto* reader = qobject_cast<SfxVorbisFile*>(sender())) AnnounceReady_(reader);
}

void SfxPlayerControllerImpl::AnnounceReady_(SfxVorbisFile* reader) {
    if (announced_.insert(reader).second) emit sfxIsReady(QString::fromStdString(reader->Path()));
}

std::unique_ptr<SfxVorbisFile> SfxPlayerControllerImpl::MakeStockReader_(const std::string& path) {
    auto reader = std::make_unique<SfxVorbisFile>(path);
    SfxVorbisFile* made = reader.get();
    connect(made, &SfxVorbisFile::isReady, this, &SfxPlayerControllerImpl::onIsReady);
    // A decode may end before isReady was connected; announcing is idempotent.
    if (made->IsReady()) {
        QMetaObject::invokeMethod(
            this,
            [this, guard = QPointer<SfxVorbisFile>(made)] {
                if (guard) AnnounceReady_(guard.data());
            },
            Qt::QueuedConnection);
    }
    return reader;
}

void SfxPlayerControllerImpl::onActiveRepositoryRequested(std::promise<zarn::audio::SfxRepository*>* promise) {
    Guarded("onActiveRepositoryRequested", [&] {
        if (promise) promise->set_value(repository_.get());
    });
}

void SfxPlayerControllerImpl::onActiveAudioListRequested(
    std::shared_ptr<std::promise<std::shared_ptr<zarn::sfx::ActiveAudioListModel>>> promise) {
    Fulfil("onActiveAudioListRequested", promise, [&] { return list_; });
}

void SfxPlayerControllerImpl::onPreloadCustomAudio(QString file) {
    Guarded("onPreloadCustomAudio", [&] { PreloadFile(file.toStdString()); });
}

void SfxPlayerControllerImpl::onPlayerDone(QString playerId) {
    const QObject* finished = sender();
    Guarded("onPlayerDone", [&] {
        // The sender names the player even when several share an event id.
        const std::optional<uint64_t> known = IdOf_(finished);
        RowDone_(known ? *known : kit::MapAt(index_, playerId.toStdString()));
    });
}

void SfxPlayerControllerImpl::ConnectFinished_(SfxPlayerImpl* player, uint64_t id) {
    // Bound to the id: a finish that arrives after its player was deleted
    // still names the right row.
    connect(player, &SfxPlayerImpl::sfxFinished, this, [this, id](const QString&) { RowDone_(id); });
}

void SfxPlayerControllerImpl::RowDone_(uint64_t id) {
    if (!list_->contains(id)) return;
    const auto found = players_.find(id);
    const auto retiring = retiring_.find(id);
    SfxPlayerImpl* player = found != players_.end()       ? found->second.get()
                            : retiring != retiring_.end() ? retiring->second.get()
                                                          : nullptr;
    if (player && !player->Done()) {
        // Still playing: a restart's new playback (the row must stay however
        // late the cut-off one reports), or this playback still winding up.
        if (rechecking_.insert(id).second) {
            QTimer::singleShot(kRecheckMs, this, [this, id] {
                rechecking_.erase(id);
                RowDone_(id);
            });
        }
        return;
    }
    if (list_->data(list_->index(RowOf(*list_, id)), ActiveAudioListModel::IsPinnedRole).toBool()) {
        list_->setData(id, false, ActiveAudioListModel::IsPlayingRole);
    } else {
        list_->removeTrack(id);
    }
}

void SfxPlayerControllerImpl::onProgress(double progress) {
    // A sender that is no player of ours has no row to move.
    if (const std::optional<uint64_t> id = IdOf_(sender())) {
        list_->setData(*id, progress, ActiveAudioListModel::ProgressRole);
    }
}

void SfxPlayerControllerImpl::onIsPinnedChanged(qulonglong id, bool isPinned) {
    Guarded("onIsPinnedChanged", [&] {
        if (isPinned) return;
        const auto retiring = retiring_.find(id);
        SfxPlayerImpl& player = retiring != retiring_.end() ? *retiring->second : Player_(id);
        if (player.Done()) list_->removeTrack(id);
    });
}

}  // namespace zarn::audio
