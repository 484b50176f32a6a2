#include "show_sync/Sources/cue_gate.h"

#include <algorithm>

namespace zarn::sync {

bool CueGate::Offer(std::uint64_t key, std::int64_t nowNs, std::function<void()> send) {
    std::lock_guard lock(mutex_);
    if (leading_) {
        send();
        lastSent_ = key;
        return true;
    }
    while (!held_.empty() && nowNs - held_.front().ns > kKeepNs) held_.pop_front();
    held_.push_back({key, nowNs, std::move(send)});
    return false;
}

std::size_t CueGate::Lead(std::uint64_t leadersLastCue, std::int64_t sinceNs) {
    std::lock_guard lock(mutex_);
    if (leading_) return 0;
    leading_ = true;
    auto from = held_.end();
    const auto last = std::find_if(held_.rbegin(), held_.rend(),
                                   [&](const Held& held) { return held.key == leadersLastCue; });
    if (leadersLastCue != 0 && last != held_.rend()) {
        from = last.base();
    } else {
        from = std::find_if(held_.begin(), held_.end(), [&](const Held& held) { return held.ns > sinceNs; });
    }
    std::size_t sent = 0;
    for (auto it = from; it != held_.end(); ++it) {
        it->send();
        lastSent_ = it->key;
        ++sent;
    }
    held_.clear();
    return sent;
}

void CueGate::Follow() {
    std::lock_guard lock(mutex_);
    leading_ = false;
    held_.clear();
}

bool CueGate::Leading() const {
    std::lock_guard lock(mutex_);
    return leading_;
}

std::uint64_t CueGate::LastSent() const {
    std::lock_guard lock(mutex_);
    return lastSent_;
}

}  // namespace zarn::sync
