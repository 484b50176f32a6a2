#pragma once
// Records what a GUI callback receives, for tests of the GUI bus.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "core/Sources/notifications/gui_dispatcher.h"
#include "kit/thread_names.h"

namespace notify_test {

struct Received {
    int type = 0;
    int value = 0;
    std::string text;
    std::string thread;
    void* user = nullptr;

    bool operator==(const Received& o) const { return type == o.type && value == o.value && text == o.text; }
};

inline std::ostream& operator<<(std::ostream& out, const Received& r) {
    return out << "(" << r.type << ", " << r.value << ", \"" << r.text << "\")";
}

inline Received Event(int type, int value = 0, std::string text = {}) { return {type, value, std::move(text), {}, {}}; }

class Collector {
public:
    // The callback to install; it copies the text, as the text lives only
    // during the call.
    notify::GuiEventCallback Callback() {
        return [this](int type, int value, const char* text, void* user) {
            Received r{type, value, text, kit::threadNames.GetNameOfCurrentThread(), user};
            std::lock_guard lock(mutex_);
            events_.push_back(std::move(r));
            changed_.notify_all();
        };
    }

    // True once at least n events arrived; false after a generous timeout, so
    // a lost event fails the test instead of hanging it.
    bool WaitFor(std::size_t n) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(30), [&] { return events_.size() >= n; });
    }

    bool WaitForType(int type) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(30), [&] {
            for (const auto& r : events_) {
                if (r.type == type) return true;
            }
            return false;
        });
    }

    std::vector<Received> Events() const {
        std::lock_guard lock(mutex_);
        return events_;
    }

    std::size_t Count() const {
        std::lock_guard lock(mutex_);
        return events_.size();
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Received> events_;
};

// The id of the marker event that ends a drain; no test registers it otherwise.
constexpr int kSentinelId = 9999;

// Sends a registered sentinel after everything else and waits for it: all
// events sent before have then been delivered, in order. Returns them.
inline std::vector<Received> Drain(notify::GuiDispatcher& gui, Collector& collector) {
    gui.RegisterEventType("statusPulse", kSentinelId);
    gui.SendStatusPulse();
    EXPECT_TRUE(collector.WaitForType(kSentinelId)) << "the sentinel event never arrived";
    auto events = collector.Events();
    std::erase_if(events, [](const Received& r) { return r.type == kSentinelId; });
    return events;
}

}  // namespace notify_test
