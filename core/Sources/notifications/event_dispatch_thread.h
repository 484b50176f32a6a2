#pragma once
// The thread "EventDispatchThread": it drains an EventQueue in batches and
// hands each event to the GUI callback, holding no lock during the call.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include "core/Sources/notifications/event_queue.h"
#include "zarn_core_export.h"

namespace notify {

// The GUI callback: (type id, value, text, user pointer). The text is valid
// only during the call.
using GuiEventCallback = std::function<void(int type, int value, const char* text, void* user)>;

class ZARN_CORE_API EventDispatchThread {
public:
    // Starts the thread at once.
    EventDispatchThread(EventQueue& queue, GuiEventCallback callback, void* user);
    // Asks the thread to stop, wakes it and waits for it to end.
    virtual ~EventDispatchThread();
    EventDispatchThread(const EventDispatchThread&) = delete;
    EventDispatchThread& operator=(const EventDispatchThread&) = delete;

    // Call after each push: the thread never misses an event pushed before.
    void WakeUp();
    // Only clears the running flag; a sleeping thread sees it at its next
    // wake-up and delivers nothing more.
    void PrepareForExit();

    // False once a stop was requested or the thread has ended on its own
    // (its callback threw): nothing pushed from then on would be delivered.
    bool IsDelivering() const;
    std::uint64_t WakeUpCount() const;

    // The queue drained by the dispatch thread that calls this, or null when
    // the caller is no dispatch thread.
    static const EventQueue* QueueOfCurrentThread();

private:
    void Run_();
    void DeliverQueued_();

    EventQueue& queue_;
    std::condition_variable wake_;
    std::mutex sleepMutex_;
    GuiEventCallback callback_;
    void* user_;
    std::atomic<bool> running_{true};
    std::atomic<bool> ended_{false};
    std::atomic<std::uint64_t> wakeUps_{0};
    std::thread thread_;  // last: it starts once everything above exists
};

}  // namespace notify
