#pragma once
// The product Kestrun: its identity and features, and its player, the audio
// engine's zarn::Ke2AudioInterface.
#include "musical_ui/Sources/player_factory.h"

namespace zarn::qt {

class KestrunPlayerFactory : public PlayerFactory {
public:
    KestrunPlayerFactory();
    // The engine's start-up failures come back here as exceptions; nothing is
    // left behind then.
    std::unique_ptr<Interface> CreatePlayer(const QString& showFolder,
                                            std::shared_ptr<PlayerOscCallback> callback) override;
    // The console player's view of the engine's player: both programs keep
    // in step the same way.
    std::unique_ptr<sync::SyncedShow> CreateSyncedShow(Interface& player) override;
};

}  // namespace zarn::qt
