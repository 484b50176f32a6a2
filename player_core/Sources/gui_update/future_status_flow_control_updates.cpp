#include "player_core/Sources/gui_update/future_status_flow_control_updates.h"

#include <iterator>

namespace gui {

namespace {
const std::string kCaesura = "Caesura";
}

bool FutureStatusFlowControlUpdates::IsCaesura(const StatusFlowControl& status) {
    return status.GetCount() == 0 && status.GetType() == kCaesura;
}

void FutureStatusFlowControlUpdates::AddFutureStatusFlowControl(const std::string& type, int count, uint32_t tick) {
    std::lock_guard lock(mutex_);
    auto it = pending_.find(tick);
    if (it != pending_.end() && IsCaesura(it->second)) {
        heldCaesura_ = true;
        heldCaesuraTick_ = tick;
    }
    pending_.insert_or_assign(tick, StatusFlowControl(type, count));
}

void FutureStatusFlowControlUpdates::SendUntil(uint32_t tick) {
    std::lock_guard lock(mutex_);
    const bool wentBack = static_cast<int64_t>(tick) < sentUntil_;
    if (wentBack) sentUntil_ = -1;
    if (heldCaesura_ && tick == heldCaesuraTick_) {
        StatusFlowControl(kCaesura, 0).Send();
        return;
    }
    if (wentBack) {
        // A loop jumped back. A status is a state, not an event: the one that
        // holds at the new position is shown, and any older one still queued
        // behind it would only flash by (an empty box between two passes).
        auto holding = pending_.upper_bound(tick);
        if (holding != pending_.begin()) pending_.erase(pending_.begin(), std::prev(holding));
    }
    // A status queued at the tick last sent came after that send: it goes
    // now, or it would wait behind the GUI until the next jump back.
    auto it = sentUntil_ < 0 ? pending_.begin() : pending_.lower_bound(static_cast<uint32_t>(sentUntil_));
    while (it != pending_.end() && it->first <= tick) {
        it->second.Send();
        it = pending_.erase(it);
    }
    sentUntil_ = tick;
}

void FutureStatusFlowControlUpdates::ClearCaesura(uint32_t tick) {
    std::lock_guard lock(mutex_);
    heldCaesura_ = false;
    if (tick == 0) return;
    auto it = pending_.find(tick);
    if (it != pending_.end() && IsCaesura(it->second)) pending_.erase(it);
}

void FutureStatusFlowControlUpdates::ClearFutureUpdates() {
    std::lock_guard lock(mutex_);
    pending_.clear();
    sentUntil_ = -1;
}

std::size_t FutureStatusFlowControlUpdates::PendingCount() {
    std::lock_guard lock(mutex_);
    return pending_.size();
}

}  // namespace gui
