#pragma once
// What the engine's rendering side asks the flow control while it plays.
// Player answers all but OnNewChangeLog and Play from its ShowControl; the
// engine supplies those two.
#include "zarn_player_core_export.h"

namespace zarn_audio {

class ZARN_PLAYER_CORE_API PlayerOutputInterface {
public:
    PlayerOutputInterface() = default;
    PlayerOutputInterface(const PlayerOutputInterface&) = delete;
    PlayerOutputInterface& operator=(const PlayerOutputInterface&) = delete;
    virtual ~PlayerOutputInterface();

    virtual bool HasPendingCaesura() = 0;
    virtual bool CurrentSongIsAttacca() = 0;
    virtual void GUINotifyCaesura() = 0;
    virtual void OnNewChangeLog() = 0;
    virtual bool GetJump() = 0;
    virtual void ClearJump() = 0;
    virtual bool GetJumpForVampRepeatOrCut() = 0;
    virtual bool GetFermataCanceledCaesura() = 0;
    // Start or resume playback.
    virtual void Play() = 0;
};

}  // namespace zarn_audio
