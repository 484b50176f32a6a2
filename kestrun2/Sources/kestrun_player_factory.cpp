#include "kestrun2/Sources/kestrun_player_factory.h"

#include "engine/Sources/kestrun2/ke2_audio_interface.h"
#include "engine/play/sync_link.h"

namespace zarn::qt {

KestrunPlayerFactory::KestrunPlayerFactory() {
    productName = QStringLiteral("Kestrun");
    shortName = QStringLiteral("kestrun");
    productType = 1;
    versionMajor = 2;
    versionMinor = 20;
    versionPatch = 0;
    aboutLogoUrl = QStringLiteral("qrc:/images/kestrun_logo_light_long");
    cornerLogoUrl = QStringLiteral("qrc:/images/kestrun");
    albumArtEnabled = true;
    audioManagerEnabled = true;
    fadeEnabled = true;
    scoreEnabled = true;
    mixerEnabled = false;
    fadeRegionToSongEnd = true;
    oscFeatureEnabled = true;
    performanceEssentialsEnabled = true;
    audibleClick = false;
}

std::unique_ptr<Interface> KestrunPlayerFactory::CreatePlayer(const QString& showFolder,
                                                              std::shared_ptr<PlayerOscCallback> callback) {
    auto player = std::make_unique<Ke2AudioInterface>(showFolder.toStdString(),
                                                      GetDataDirectory().toStdString(), std::move(callback));
    player->ThrowIfThreadExceptions();
    return player;
}

std::unique_ptr<sync::SyncedShow> KestrunPlayerFactory::CreateSyncedShow(Interface& player) {
    auto* engine = dynamic_cast<Ke2AudioInterface*>(&player);
    if (!engine) return nullptr;
    return std::make_unique<kestrun_play::ConsoleSyncedShow>(*engine);
}

}  // namespace zarn::qt
