/*
 * Starts, stops, restarts and adjusts the sound-effect players, and keeps the active-audio list in
 * step with what plays. Requests by number act on one player, while text requests are matched
 * against each record's name and event id before being read as a number. Starting a player
 * connects its progress signal, announces it with playingSfx and then adds or updates its list
 * row. Construction registers the controller with the connection mediator, through which proxies
 * reach its slots.
 */
#include "sfx/Sources/cross_platform/sfx_player_controller_impl.h"

#include <QDebug>
#include <QThread>
#include <QTimer>

#include <cmath>
#include <limits>

#include "sfx/Sources/cross_platform/sfx_player_connection_mediator.h"
#include "sfx/Sources/cross_platform/sfx_vorbis_file.h"
#include "sfx/Sources/cross_platform/user_audio_file.h"

namespace zarn::audio {
namespace {

using zarn::sfx::ActiveAudioListModel;

// Below this a list row's progress counts as "not started".
constexpr double kEpsilon = 2.220446049250313e-16;
constexpr int kRetireCheckMs = 20;

// A function-local static is built on first use, so the mutex is ready even if a backend is set
// during static initialization.
std::mutex& BackendMutex() {
    static std::mutex mutex;
    return mutex;
}

// Returns a reference to shared state, so callers hold BackendMutex while they read or replace it.
SfxAudioBackend& InstalledBackend() {
    static SfxAudioBackend backend = SfxAudioBackend::Default();
    return backend;
}

QString Text(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// The repository is taken only by the call that creates the controller. Later calls leave their
// argument untouched, and the instance is never deleted.
SfxPlayerControllerImpl* SfxPlayerControllerImpl::instance(std::unique_ptr<SfxRepository>& repository) {
    static SfxPlayerControllerImpl* const controller = new SfxPlayerControllerImpl(repository);
    return controller;
}

// Affects only players made afterwards, because MakePlayer_ gives each player its own copy of the
// backend.
void SfxPlayerControllerImpl::SetAudioBackend(SfxAudioBackend backend) {
    std::lock_guard lock(BackendMutex());
    InstalledBackend() = std::move(backend);
}

SfxPlayerControllerImpl::SfxPlayerControllerImpl(std::unique_ptr<SfxRepository>& repository, QObject* parent)
    : QObject(parent),
      readers_(std::make_unique<ReaderMap>()),
      playbackPool_(std::make_shared<QThreadPool>()),
      list_(std::make_shared<ActiveAudioListModel>()),
      repository_(std::move(repository)) {
    SfxPlayerConnectionMediator* mediator = SfxPlayerConnectionMediator::instance();
    connect(this, &SfxPlayerControllerImpl::sfxPlayerControllerImplCreated, mediator,
            &SfxPlayerConnectionMediator::registerSfxPlayerController);
    playbackPool_->setThreadPriority(QThread::TimeCriticalPriority);
    // At most 16 playback tasks run at once in this pool, and further ones wait in its queue.
    playbackPool_->setMaxThreadCount(16);
    // Must follow the connect above, or the mediator would never learn of this controller. It
    // passes the object itself because instance() is still initializing its static and must not be
    // entered again.
    emit sfxPlayerControllerImplCreated(*this);

    connect(list_.get(), &ActiveAudioListModel::playTrack, this, &SfxPlayerControllerImpl::onPlaySfx);
    connect(list_.get(), &ActiveAudioListModel::stopTrack, this, &SfxPlayerControllerImpl::onStopSfx);
    // Queued: unpinning may remove the row, which must not happen inside
    // the write of that row's pin.
    connect(list_.get(), &ActiveAudioListModel::isPinnedChanged, this, &SfxPlayerControllerImpl::onIsPinnedChanged,
            Qt::QueuedConnection);

    retireTimer_ = new QTimer(this);
    retireTimer_->setInterval(kRetireCheckMs);
    connect(retireTimer_, &QTimer::timeout, this, &SfxPlayerControllerImpl::DeleteRetired_);
}

SfxPlayerControllerImpl::~SfxPlayerControllerImpl() = default;

std::unique_ptr<SfxPlayerImpl> SfxPlayerControllerImpl::MakePlayer_(sfx::SfxDto record) {
    // Copied under the lock and used after its release, so that building a player does not hold up
    // SetAudioBackend.
    SfxAudioBackend backend;
    {
        std::lock_guard lock(BackendMutex());
        backend = InstalledBackend();
    }
    // The playback pool is shared by all players, while the second pool is new for each one.
    return std::make_unique<SfxPlayerImpl>(std::move(record), playbackPool_, std::make_shared<QThreadPool>(), nullptr,
                                           std::move(backend));
}

// Takes the duration from the loaded readers, not from the player. Throws std::out_of_range when
// neither key finds a reader.
float SfxPlayerControllerImpl::ListDuration_(const sfx::SfxDto& record) const {
    auto found = readers_->find(record.effectId());
    // User audio is stored under its file path, which is the record's effect path.
    if (found == readers_->end() && record.type() == USER_PROVIDED) found = readers_->find(record.effectPath());
    if (found == readers_->end()) throw std::out_of_range(kit::kInvalidUnorderedMapKey);
    return found->second->Duration();
}

// Compares addresses only and never dereferences the argument. Retiring players are searched too,
// so a late signal from one can still be traced to its number.
std::optional<uint64_t> SfxPlayerControllerImpl::IdOf_(const QObject* player) const {
    if (!player) return std::nullopt;
    for (const auto* map : {&players_, &retiring_}) {
        for (const auto& [id, candidate] : *map) {
            if (static_cast<const QObject*>(candidate.get()) == player) return id;
        }
    }
    return std::nullopt;
}

// Chooses the start from the list row: a row that is playing is restarted and starts from 0, a
// paused row at progress 0.4 starts from 0.4, and a player without a row starts from 0. Failure
// shows as an exception, since the return value is always true.
bool SfxPlayerControllerImpl::play(uint64_t playerId) {
    double start = 0.0;
    if (list_->contains(playerId)) {
        if (list_->isPlaying(playerId)) {
            restart(playerId);
        } else if (list_->progress(playerId) > kEpsilon) {
            // A paused sound resumes where it stopped.
            start = list_->progress(playerId);
        }
    }
    SfxPlayerImpl& player = Player_(playerId);
    // The unique connection keeps repeated plays from calling onProgress several times for each
    // signal.
    connect(&player, &SfxPlayerImpl::progress, this, &SfxPlayerControllerImpl::onProgress, Qt::UniqueConnection);
    player.Play(start);
    const sfx::SfxDto& record = player.SfxData();
    emit playingSfx(playerId, Text(record.eventId()));
    list_->addOrPlayTrack(playerId, Text(record.name()), Text(record.effectPath()), record.volume(),
                          ListDuration_(record), start, true, false);
    return true;
}

uint64_t SfxPlayerControllerImpl::play(const std::string& id) {
    // The first request loads the definitions; it does not wait for them.
    if (players_.empty()) QueueLoad_(false);

    // Restarting an effect that still plays holds its row in the list, so the end of the old
    // playback does not remove it.
    if (const auto indexed = index_.find(id); indexed != index_.end() && list_->isPlaying(indexed->second)) {
        restart(indexed->second);
    }

    std::optional<uint64_t> started;
    // Every player whose name or event id matches is started, and the number returned is that of
    // the last one visited.
    for (const auto& [playerId, player] : players_) {
        const sfx::SfxDto& record = player->SfxData();
        if (record.name() != id && record.eventId() != id) continue;
        connect(player.get(), &SfxPlayerImpl::progress, this, &SfxPlayerControllerImpl::onProgress,
                Qt::UniqueConnection);
        player->Play(0.0);
        started = playerId;
        // Announces the text of the request, so a play by name reports the name, whereas a play by
        // number reports the record's event id.
        emit playingSfx(playerId, Text(id));
        list_->addOrPlayTrack(playerId, Text(record.name()), Text(record.effectPath()), record.volume(),
                              ListDuration_(record), 0.0, true, false);
    }
    if (started) return *started;

    // Remote requests may name a player by its number.
    uint64_t number = 0;
    try {
        // Reached only when no record matched, so an effect named "42" takes precedence over
        // player number 42.
        number = std::stoull(id);
    } catch (const std::invalid_argument&) {
        qDebug().noquote() << "Invalid request from OSC: cannot play sound effect player with event id" << Text(id);
        return 0;
    }
    play(number);
    return number;
}

void SfxPlayerControllerImpl::stop(bool isUrgent) {
    for (const auto& [id, player] : players_) player->Stop(isUrgent);
}

void SfxPlayerControllerImpl::stop(const std::string& id) {
    bool matched = false;
    // stop(playerId) only tells the player to stop. It must not add or remove entries of players_
    // while this loop runs over them.
    for (const auto& [playerId, player] : players_) {
        const sfx::SfxDto& record = player->SfxData();
        if (record.name() != id && record.eventId() != id) continue;
        matched = true;
        stop(playerId);
    }
    if (matched) return;
    uint64_t number = 0;
    try {
        number = std::stoull(id);
    } catch (const std::invalid_argument&) {
        qDebug().noquote() << "Invalid request from OSC: cannot stop sound effect player with id" << Text(id);
        return;
    }
    stop(number);
}

void SfxPlayerControllerImpl::stop(uint64_t playerId) { Player_(playerId).Stop(); }

float SfxPlayerControllerImpl::GetDuration(uint64_t playerId) { return Player_(playerId).GetDuration(); }

void SfxPlayerControllerImpl::SetOutputDevice(uint64_t playerId, const wchar_t* deviceId) {
    Player_(playerId).SetOutputDevice(deviceId);
}

void SfxPlayerControllerImpl::SetVolume(uint64_t playerId, float volume) { Player_(playerId).SetVolume(volume); }
float SfxPlayerControllerImpl::Volume(uint64_t playerId) { return Player_(playerId).Volume(); }
void SfxPlayerControllerImpl::SetReverb(uint64_t playerId, float reverb) { Player_(playerId).SetReverb(reverb); }
void SfxPlayerControllerImpl::SetPan(uint64_t playerId, float pan) { Player_(playerId).SetPan(pan); }

void SfxPlayerControllerImpl::SetSfxPath(uint64_t playerId, const std::string& path) {
    Player_(playerId).SetSfxPath(path);
}

bool SfxPlayerControllerImpl::Done(uint64_t playerId) { return Player_(playerId).Done(); }
void SfxPlayerControllerImpl::WaitUntilDone(uint64_t playerId) { Player_(playerId).WaitUntilDone(); }

bool SfxPlayerControllerImpl::PlaysSameSfx(uint64_t playerId, const sfx::SfxDto& sfx) {
    return Player_(playerId).PlaysSameSfx(sfx);
}

std::optional<const sfx::SfxDto*> SfxPlayerControllerImpl::SfxData(uint64_t playerId) {
    return &Player_(playerId).SfxData();
}

// When several players share the event id, the last one visited is returned, and nullopt means
// that none has it. Names are not considered here, unlike in play and stop.
std::optional<SfxPlayerInterface*> SfxPlayerControllerImpl::GetPlayer(const std::string& eventId) {
    std::optional<SfxPlayerInterface*> last;
    for (const auto& [id, player] : players_) {
        if (player->SfxData().eventId() == eventId) last = player.get();
    }
    return last;
}

std::optional<SfxPlayerInterface*> SfxPlayerControllerImpl::GetPlayer(uint64_t playerId) {
    return static_cast<SfxPlayerInterface*>(&Player_(playerId));
}

void SfxPlayerControllerImpl::FadeTo(std::string eventId, float volume, float durationMs) {
    const uint64_t id = kit::MapAt(index_, eventId);
    // Whole milliseconds, toward zero; nothing below 0 or beyond the type.
    unsigned int duration = 0;
    // As a float the largest unsigned value rounds up to 4294967296, so this comparison catches
    // every duration too large to convert. 250.9 becomes 250, while -5 and NaN pass both tests and
    // stay 0.
    if (durationMs >= static_cast<float>(std::numeric_limits<unsigned int>::max())) {
        duration = std::numeric_limits<unsigned int>::max();
    } else if (durationMs > 0.0f) {
        duration = static_cast<unsigned int>(durationMs);
    }
    Player_(id).FadeTo(volume, duration);
}

std::shared_ptr<zarn::sfx::ActiveAudioListModel> SfxPlayerControllerImpl::getActiveAudioList() { return list_; }

void SfxPlayerControllerImpl::SetPosition(uint64_t playerId, double fraction) {
    // Looks the player up directly so that a position for a player no longer present is dropped
    // quietly.
    if (const auto found = players_.find(playerId); found != players_.end()) found->second->SetPosition(fraction);
}

// Restarts the player while its list row is held, then releases the row 10 ms later. Errors are
// logged and not thrown, so the play methods carry on after a failed restart.
void SfxPlayerControllerImpl::restart(qulonglong id) {
    try {
        // Looked up first: a failed restart must leave no hold behind.
        SfxPlayerImpl& player = Player_(id);
        // Has no parent because restart can run outside the controller's thread, and an object
        // with a parent cannot be moved to another thread. It deletes itself after firing.
        auto* timer = new QTimer;
        timer->setSingleShot(true);
        timer->setInterval(10);
        connect(
            timer, &QTimer::timeout, timer,
            [this, id, timer] {
                list_->resumeRemoval(id);
                timer->deleteLater();
                // A Stop in this moment ended the new playback while its row
                // was held, so nothing removed it: it goes now, as any
                // finished playback's row does, rather than show as playing.
                const auto found = players_.find(id);
                if (found == players_.end() || found->second->Done()) {
                    RowDone_(id);
                    return;
                }
                list_->setData(id, true, ActiveAudioListModel::IsPlayingRole);
            },
            Qt::DirectConnection);
        // The hold must come before Restart, or the end of the old playback could remove the row
        // before the new one begins.
        list_->suspendRemoval(id);
        player.Restart();
        // A QTimer may be started only from the thread it belongs to. Called from elsewhere, the
        // timer is moved first and its start is queued, so both the start and the timeout run in
        // the controller's thread.
        if (QThread::currentThread() == thread()) {
            timer->start();
        } else {
            // The timer runs where the list lives.
            timer->moveToThread(thread());
            QMetaObject::invokeMethod(timer, qOverload<>(&QTimer::start), Qt::QueuedConnection);
        }
    } catch (const std::exception& error) {
        qWarning().noquote() << "Sound effect player" << id << "not restarted:" << error.what();
    }
}

}  // namespace zarn::audio
