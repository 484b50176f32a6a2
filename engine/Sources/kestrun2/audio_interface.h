#pragma once
// The engine's side of the player facade: what every engine facade adds to
// Interface for the program.
#include <string>

#include "player_core/Sources/interface/interface.h"
#include "zarn_kestrun2_export.h"

class ZARN_KESTRUN2_API AudioInterface : public Interface {
public:
    AudioInterface(const std::string& showDirectory, const std::string& settingsDirectory);
    ~AudioInterface() override;

    // Rethrows on the caller's thread the first failure of the engine's
    // threads while they started.
    virtual void ThrowIfThreadExceptions() = 0;
};
