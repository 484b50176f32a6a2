#pragma once
// The synchronous bus between the libraries: objects register callbacks under
// a notification name, and Notify calls every one of them on the notifier's
// thread before it returns.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "zarn_core_export.h"

namespace notify {

// A callback receives the datum that the notifier passes to Notify.
using CallbackFunc = std::function<void(void*)>;

class ZARN_CORE_API CallbackDispatcher {
public:
    CallbackDispatcher() = default;
    CallbackDispatcher(const CallbackDispatcher&) = delete;
    CallbackDispatcher& operator=(const CallbackDispatcher&) = delete;

    // Appends a copy of the callback to those of (target, name); the same
    // callback may be added more than once. Waits while any Notify runs.
    // Throws std::logic_error when called from inside a callback of this bus,
    // which would otherwise wait for itself forever.
    void AddCallback(void* target, const std::string& name, CallbackFunc callback);

    // Calls every callback registered under the name, targets in ascending
    // address order, each target's callbacks in the order they were added.
    // An exception from a callback leaves Notify; the rest are not called.
    void Notify(const std::string& name, void* data);

    // Removes every callback of the target under every name; an unknown
    // target is ignored. Waits and throws as AddCallback.
    void RemoveCallbacksForTarget(void* target);

private:
    // Waits, with the lock held, until no Notify is running.
    void WaitUntilIdle_(std::unique_lock<std::mutex>& lock);
    void ThrowIfInsideOwnCallback_(const char* operation) const;

    std::mutex mutex_;
    std::int32_t busyCount_ = 0;
    // Read without the mutex while busyCount_ > 0: nothing changes it then.
    std::map<void*, std::map<std::string, std::vector<CallbackFunc>, std::less<>>> registry_;
    std::condition_variable idle_;
};

ZARN_CORE_API extern CallbackDispatcher callbackDispatcher;

}  // namespace notify
