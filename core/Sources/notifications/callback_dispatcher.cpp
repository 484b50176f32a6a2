#include "core/Sources/notifications/callback_dispatcher.h"

#include <stdexcept>

namespace notify {

CallbackDispatcher callbackDispatcher;

namespace {

// The Notify calls running on this thread, innermost first. A callback that
// changes its own bus would wait for its own Notify to end: this list lets
// AddCallback and RemoveCallbacksForTarget refuse instead of hanging.
struct NotifyFrame {
    const CallbackDispatcher* bus;
    const NotifyFrame* outer;
};
thread_local const NotifyFrame* innermostNotify = nullptr;

}  // namespace

void CallbackDispatcher::AddCallback(void* target, const std::string& name, CallbackFunc callback) {
    ThrowIfInsideOwnCallback_("AddCallback");
    std::unique_lock lock(mutex_);
    WaitUntilIdle_(lock);
    auto& byName = registry_[target];
    auto it = byName.find(name);
    if (it == byName.end()) it = byName.emplace(name, std::vector<CallbackFunc>{}).first;
    it->second.push_back(std::move(callback));
}

void CallbackDispatcher::RemoveCallbacksForTarget(void* target) {
    ThrowIfInsideOwnCallback_("RemoveCallbacksForTarget");
    std::unique_lock lock(mutex_);
    WaitUntilIdle_(lock);
    registry_.erase(target);
}

void CallbackDispatcher::Notify(const std::string& name, void* data) {
    {
        std::lock_guard lock(mutex_);
        ++busyCount_;
    }
    // Undone however the walk ends, so a throwing callback cannot leave the
    // bus busy and every later addition waiting forever.
    struct Leave {
        CallbackDispatcher& bus;
        NotifyFrame frame;
        ~Leave() {
            innermostNotify = frame.outer;
            std::lock_guard lock(bus.mutex_);
            if (--bus.busyCount_ == 0) bus.idle_.notify_all();
        }
    } leave{*this, {this, innermostNotify}};
    innermostNotify = &leave.frame;

    // No lock here: additions and removals wait until the busy count is 0.
    for (auto& [target, byName] : registry_) {
        const auto it = byName.find(name);
        if (it == byName.end()) continue;
        for (auto& callback : it->second) callback(data);
    }
}

void CallbackDispatcher::WaitUntilIdle_(std::unique_lock<std::mutex>& lock) {
    idle_.wait(lock, [this] { return busyCount_ == 0; });
}

void CallbackDispatcher::ThrowIfInsideOwnCallback_(const char* operation) const {
    for (const NotifyFrame* f = innermostNotify; f != nullptr; f = f->outer) {
        if (f->bus == this) {
            throw std::logic_error(std::string(operation) +
                                   " called from inside a callback of the same bus; it would wait for itself.");
        }
    }
}

}  // namespace notify
