// Loading the repository's definitions into players, and pruning what no
// definition names any more. Both run on the controller's thread under the
// reload lock, so no other operation sees the maps change half-way.
#include <QDebug>
#include <QTimer>

#include <algorithm>
#include <set>

#include "sfx/Sources/cross_platform/sfx_player_controller_impl.h"
#include "sfx/Sources/cross_platform/sfx_vorbis_file.h"

namespace zarn::audio {

void SfxPlayerControllerImpl::QueueLoad_(bool prune) {
    const bool queued = QMetaObject::invokeMethod(
        this,
        [this, prune] {
            std::lock_guard lock(reloadMutex_);
            try {
                loadSfx();
                if (prune) prunePlayers();
            } catch (const std::exception& error) {
                // Records not reached stay unloaded; nothing is pruned.
                qDebug().noquote() << "Sound effects not loaded:" << error.what();
            }
        },
        Qt::QueuedConnection);
    if (!queued) qDebug() << "Sound effects not loaded: the load could not be queued";
}

void SfxPlayerControllerImpl::loadSfx() {
    if (!repository_) throw std::runtime_error("Null pointer for sfx repository");
    for (sfx::SfxDto& record : repository_->Get()) {
        const std::string effectId = record.effectId();
        const auto indexed = index_.find(record.eventId());
        const auto known = indexed != index_.end() ? players_.find(indexed->second) : players_.end();
        if (known != players_.end() && known->second->SfxData().effectId() == effectId) {
            // The same effect: refresh the player's settings.
            if (!readers_->contains(effectId)) {
                readers_->emplace(effectId, MakeStockReader_(manifest_.path(effectId).value()));
            }
            // Keep showing the file's path, not the definition's empty one.
            if (const auto path = manifest_.path(effectId)) record.setEffectPath(*path);
            known->second->ReplaceSfxData(record);
            continue;
        }

        // A new definition, or one whose effect changed.
        const uint64_t id = NextSfxPlayerId();
        if (const auto path = manifest_.path(effectId)) {
            record.setEffectPath(*path);
            if ((record.type() == AMBIENT || record.type() == PRIMARY) && !readers_->contains(effectId)) {
                readers_->emplace(effectId, MakeStockReader_(record.effectPath()));
            }
        }
        const std::string eventId = record.eventId();
        SfxPlayerImpl* player = players_.emplace(id, MakePlayer_(std::move(record))).first->second.get();
        index_.try_emplace(eventId, id);
        player->SetFile(kit::MapAt(*readers_, effectId).get());
        connect(player, &SfxPlayerImpl::sfxFileRequested, this, &SfxPlayerControllerImpl::onSfxFileRequested);
        ConnectFinished_(player, id);
    }
}

void SfxPlayerControllerImpl::prunePlayers() {
    if (!repository_) throw std::runtime_error("Null pointer for sfx repository");
    const std::vector<sfx::SfxDto> records = repository_->Get();
    const auto isRecord = [&records](const sfx::SfxDto& played) {
        return std::any_of(records.begin(), records.end(), [&played](const sfx::SfxDto& record) {
            return record.eventId() == played.eventId() && record.effectId() == played.effectId();
        });
    };

    // One player per definition: the first met of each event id stays.
    std::set<std::string> keptEvents;
    std::vector<uint64_t> marked;
    for (const auto& [id, player] : players_) {
        const sfx::SfxDto& played = player->SfxData();
        if (isRecord(played) && keptEvents.insert(played.eventId()).second) continue;
        marked.push_back(id);
    }
    for (const uint64_t id : marked) {
        auto node = players_.extract(id);
        const auto indexed = index_.find(node.mapped()->SfxData().eventId());
        if (indexed != index_.end() && indexed->second == id) index_.erase(indexed);
        Retire_(id, std::move(node.mapped()));
    }
    // A definition whose effect changed now finds its new player.
    for (const auto& [id, player] : players_) index_.try_emplace(player->SfxData().eventId(), id);

    std::set<std::string> effectIds;
    for (const sfx::SfxDto& record : records) effectIds.insert(record.effectId());
    for (auto reader = readers_->begin(); reader != readers_->end();) {
        if (effectIds.contains(reader->first) || !reader->first.ends_with(".sfx")) {
            ++reader;
            continue;
        }
        announced_.erase(reader->second.get());
        // Removed players may still be playing from it.
        retiredReaders_.push_back(std::move(reader->second));
        reader = readers_->erase(reader);
    }
    DeleteRetired_();
}

void SfxPlayerControllerImpl::Retire_(uint64_t id, std::unique_ptr<SfxPlayerImpl> player) {
    player->Stop(true);
    retiring_.emplace(id, std::move(player));
}

void SfxPlayerControllerImpl::DeleteRetired_() {
    for (auto player = retiring_.begin(); player != retiring_.end();) {
        if (player->second->Done()) {
            player = retiring_.erase(player);
        } else {
            // Also ends a playback that was still waiting for a pool thread.
            player->second->Stop(true);
            ++player;
        }
    }
    if (retiring_.empty()) {
        retiredReaders_.clear();
        retireTimer_->stop();
    } else if (!retireTimer_->isActive()) {
        retireTimer_->start();
    }
}

}  // namespace zarn::audio
