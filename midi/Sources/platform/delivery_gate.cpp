#include "midi/Sources/platform/delivery_gate.h"

namespace midi_platform {

bool DeliveryGate::Enter() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return !busy_; });
    if (closed_) return false;
    busy_ = true;
    deliverer_ = std::this_thread::get_id();
    return true;
}

void DeliveryGate::Leave() {
    {
        std::lock_guard lock(mutex_);
        busy_ = false;
        deliverer_ = {};
    }
    idle_.notify_all();
}

void DeliveryGate::Close() {
    std::unique_lock lock(mutex_);
    closed_ = true;
    if (busy_ && deliverer_ == std::this_thread::get_id()) return;
    idle_.wait(lock, [&] { return !busy_; });
}

bool DeliveryGate::IsClosed() const {
    std::lock_guard lock(mutex_);
    return closed_;
}

}  // namespace midi_platform
