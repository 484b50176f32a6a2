#pragma once
// Records what reaches the GUI callback of notify::guiDispatcher. Drain()
// sends a status pulse as a sentinel and waits for it, so every event sent
// before the call has been delivered when it returns.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "core/Sources/notifications/event_observer.h"
#include "core/Sources/notifications/gui_dispatcher.h"
#include "core/Sources/notifications/names.h"

namespace zarn::test {

class GuiEventRecorder {
public:
    static constexpr int kSentinel = 9999;

    struct Event {
        Event(int eventType, int eventValue, std::string eventText = {})
            : type(eventType), value(eventValue), text(std::move(eventText)) {}
        int type;
        int value;
        std::string text;
        bool operator==(const Event&) const = default;
    };

    // keepText: record the event's text too (empty otherwise, so events
    // compare by type and value alone).
    explicit GuiEventRecorder(bool keepText) {
        notify::guiDispatcher.RegisterEventType(notify::names::statusPulse, kSentinel);
        notify::EventObserver::SetCallbackFunc(
            [this, keepText](int type, int value, const char* text, void*) {
                std::lock_guard lock(mutex_);
                if (type == kSentinel) {
                    ++sentinels_;
                } else {
                    events_.push_back({type, value, keepText && text != nullptr ? text : ""});
                }
                changed_.notify_all();
            },
            nullptr);
    }
    ~GuiEventRecorder() { notify::EventObserver::Shutdown(); }
    GuiEventRecorder(const GuiEventRecorder&) = delete;
    GuiEventRecorder& operator=(const GuiEventRecorder&) = delete;

    // Every event sent before the call, in order.
    std::vector<Event> Drain() {
        int expected = 0;
        {
            std::lock_guard lock(mutex_);
            expected = sentinels_ + 1;
        }
        notify::guiDispatcher.SendStatusPulse();
        std::unique_lock lock(mutex_);
        EXPECT_TRUE(changed_.wait_for(lock, std::chrono::seconds(10), [&] { return sentinels_ >= expected; }));
        return std::exchange(events_, {});
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Event> events_;
    int sentinels_ = 0;
};

inline void PrintTo(const GuiEventRecorder::Event& e, std::ostream* out) {
    *out << "{" << e.type << ", " << e.value << ", \"" << e.text << "\"}";
}

}  // namespace zarn::test
