// Playing audio files that the user supplies: an idle player made for the
// same parameters is started again, otherwise a new USER_PROVIDED player is
// made, its reader kept under the file's path.
#include <QDebug>
#include <QUuid>

#include "sfx/Sources/cross_platform/custom_audio_exception.h"
#include "sfx/Sources/cross_platform/sfx_player_controller_impl.h"
#include "sfx/Sources/cross_platform/sfx_vorbis_file.h"
#include "sfx/Sources/cross_platform/user_audio_file.h"

namespace zarn::audio {
namespace {

sfx::SfxDto RecordFor(const CustomAudioParameters& parameters, const std::string& eventId) {
    return sfx::SfxDto::builder()
        .name(parameters.name().toStdString())
        .effectPath(parameters.file().toStdString())
        .repeats(parameters.repeats())
        .type(USER_PROVIDED)
        .volume(static_cast<float>(parameters.volume()))
        .reverb(static_cast<float>(parameters.reverb()))
        .pan(static_cast<float>(parameters.pan()))
        .fadeIn(static_cast<uint16_t>(parameters.fadeIn()))
        .fadeOut(static_cast<uint16_t>(parameters.fadeOut()))
        .eventId(eventId)
        .build();
}

// Exact: the record's levels widened back to double must equal the asked
// ones, so a level that float cannot hold (0.1) never matches.
bool Reusable(const sfx::SfxDto& record, const CustomAudioParameters& parameters) {
    return record.name() == parameters.name().toStdString() && record.effectPath() == parameters.file().toStdString() &&
           record.repeats() == parameters.repeats() && static_cast<double>(record.volume()) == parameters.volume() &&
           static_cast<double>(record.reverb()) == parameters.reverb() &&
           static_cast<double>(record.pan()) == parameters.pan() &&
           static_cast<uint32_t>(record.fadeIn()) == parameters.fadeIn() &&
           static_cast<uint32_t>(record.fadeOut()) == parameters.fadeOut();
}

// Compared after narrowing to the record's types.
bool Stoppable(const sfx::SfxDto& record, const sfx::SfxDto& asked) {
    return record.type() == USER_PROVIDED && record.name() == asked.name() &&
           record.effectPath() == asked.effectPath() && record.repeats() == asked.repeats() &&
           record.volume() == asked.volume() && record.reverb() == asked.reverb() && record.pan() == asked.pan() &&
           record.fadeIn() == asked.fadeIn() && record.fadeOut() == asked.fadeOut();
}

}  // namespace

void SfxPlayerControllerImpl::play(const CustomAudioParameters& parameters) {
    bool started = false;
    for (const auto& [id, player] : players_) {
        if (list_->isPlaying(id)) continue;  // never change a sound that plays
        const sfx::SfxDto& record = player->SfxData();
        if (!Reusable(record, parameters)) continue;
        connect(player.get(), &SfxPlayerImpl::progress, this, &SfxPlayerControllerImpl::onProgress,
                Qt::UniqueConnection);
        player->Play(0.0);
        started = true;
        list_->addOrPlayTrack(id, parameters.name(), parameters.file(), parameters.volume(),
                              kit::MapAt(*readers_, record.effectPath())->Duration(), 0.0, true, false);
        emit playingSfx(id, QString::fromStdString(record.eventId()));
    }
    if (started) return;

    const auto [id, player] = createCustomAudioPlayer(parameters);
    connect(player, &SfxPlayerImpl::progress, this, &SfxPlayerControllerImpl::onProgress, Qt::UniqueConnection);
    player->Play(0.0);
    list_->addOrPlayTrack(id, parameters.file(), parameters.file(), parameters.volume(),
                          kit::MapAt(*readers_, parameters.file().toStdString())->Duration(), 0.0, true, false);
}

void SfxPlayerControllerImpl::stop(const CustomAudioParameters& parameters) {
    const sfx::SfxDto asked = RecordFor(parameters, std::string());
    for (const auto& [id, player] : players_) {
        if (Stoppable(player->SfxData(), asked)) player->Stop();
    }
}

std::pair<uint64_t, SfxPlayerImpl*> SfxPlayerControllerImpl::createCustomAudioPlayer(
    const CustomAudioParameters& parameters) {
    const uint64_t id = NextSfxPlayerId();
    sfx::SfxDto record = RecordFor(parameters, QUuid::createUuid().toString().toStdString());
    const std::string file = parameters.file().toStdString();
    if (!readers_->contains(file)) readers_->emplace(file, MakeUserReader_(file));
    if (const auto taken = players_.find(id); taken != players_.end()) {
        auto node = players_.extract(taken);
        Retire_(id, std::move(node.mapped()));
    }
    if (!readers_->contains(file)) {
        throw zarn::sfx::CustomAudioException(
            "error", "SFX Files Map does not contain the desired file, likely due to an issue loading the source file.");
    }
    const std::string eventId = record.eventId();
    SfxPlayerImpl* player = players_.emplace(id, MakePlayer_(std::move(record))).first->second.get();
    index_.try_emplace(eventId, id);
    player->SetFile(kit::MapAt(*readers_, file).get());
    connect(player, &SfxPlayerImpl::sfxFileRequested, this, &SfxPlayerControllerImpl::onSfxFileRequested);
    ConnectFinished_(player, id);
    return {id, player};
}

std::unique_ptr<UserAudioFile> SfxPlayerControllerImpl::MakeUserReader_(const std::string& path) {
    auto reader = std::make_unique<UserAudioFile>(path);
    // One report per reader, whatever the decoder says after its first failure.
    connect(
        reader.get(), &UserAudioFile::decodingError, this,
        [this](const QString& priority, const QString& message) { emit soundEffectError(priority, message, message); },
        Qt::SingleShotConnection);
    return reader;
}

void SfxPlayerControllerImpl::PreloadFile(const std::string& path) {
    if (readers_->contains(path)) return;
    if (path.size() > 3 && path.ends_with(".sfx")) {
        readers_->emplace(path, MakeStockReader_(path));
        return;
    }
    // Only a failure while the reader is made is tried again; decoding
    // failures arrive later, through soundEffectError.
    for (int attempt = 1;; ++attempt) {
        try {
            auto reader = MakeUserReader_(path);
            connect(reader.get(), &UserAudioFile::isReady, this, &SfxPlayerControllerImpl::onIsReady);
            readers_->emplace(path, std::move(reader));
            return;
        } catch (const zarn::sfx::CustomAudioException& error) {
            if (attempt < 2) continue;
            emit soundEffectError(QString::fromStdString(error.Priority()), QString::fromStdString(error.Message()),
                                  QString::fromUtf8(error.what()));
            return;
        }
    }
}

}  // namespace zarn::audio
