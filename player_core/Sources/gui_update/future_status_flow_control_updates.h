#pragma once
// The flow control works ahead of what is heard, so its statuses wait here,
// one per tick, until the GUI's tick reaches them. A ("Caesura", 0) status
// replaced by a later status at the same tick is held: while the GUI stays at
// that tick "Caesura" keeps being shown. Every operation takes the queue's
// own mutex and nothing else.
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "player_core/Sources/gui_update/status_flow_control.h"
#include "zarn_player_core_export.h"

namespace gui {

class ZARN_PLAYER_CORE_API FutureStatusFlowControlUpdates {
public:
    FutureStatusFlowControlUpdates() = default;
    FutureStatusFlowControlUpdates(const FutureStatusFlowControlUpdates&) = delete;
    FutureStatusFlowControlUpdates& operator=(const FutureStatusFlowControlUpdates&) = delete;

    // The status at the tick becomes (type, count).
    void AddFutureStatusFlowControl(const std::string& type, int count, uint32_t tick);
    // Sends, in tick order and once each, the statuses the GUI has reached
    // since the last call; a tick before that call's starts over (as after a
    // loop jump). At the held caesura's tick only "Caesura" is sent.
    void SendUntil(uint32_t tick);
    // Releases the held caesura; with a tick other than 0 also drops a
    // ("Caesura", 0) queued exactly there.
    void ClearCaesura(uint32_t tick);
    // Drops every queued status; the held caesura stays.
    void ClearFutureUpdates();

    // How many statuses wait.
    std::size_t PendingCount();

private:
    static bool IsCaesura(const StatusFlowControl& status);

    std::mutex mutex_;
    std::map<uint32_t, StatusFlowControl> pending_;
    bool heldCaesura_ = false;
    uint32_t heldCaesuraTick_ = 0;
    // Statuses up to this tick have been sent; -1: none yet, so a status at
    // tick 0 is sent too.
    int64_t sentUntil_ = -1;
};

}  // namespace gui
