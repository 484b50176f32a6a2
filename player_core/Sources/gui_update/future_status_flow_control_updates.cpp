#include "player_core/Sources/gui_update/future_status_flow_control_updates.h"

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
    if (static_cast<int64_t>(tick) < sentUntil_) sentUntil_ = -1;
    if (heldCaesura_ && tick == heldCaesuraTick_) {
        StatusFlowControl(kCaesura, 0).Send();
        return;
    }
    auto it = sentUntil_ < 0 ? pending_.begin() : pending_.upper_bound(static_cast<uint32_t>(sentUntil_));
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
