#pragma once
// The first-in-first-out queue between the senders of GUI events and the
// dispatch thread. Every operation takes the queue's mutex unless its name
// ends in NoLock.
#include <cstddef>
#include <deque>
#include <mutex>
#include <vector>

#include "core/Sources/notifications/event_data.h"
#include "zarn_core_export.h"

namespace notify {

class ZARN_CORE_API EventQueue {
public:
    EventQueue() = default;
    virtual ~EventQueue();
    EventQueue(const EventQueue&) = delete;
    EventQueue& operator=(const EventQueue&) = delete;

    void Push(const EventData& event);
    void Push(EventData&& event);
    // Pop and Front throw std::logic_error on an empty queue.
    void Pop();
    EventData Front() const;
    bool Empty() const;
    bool EmptyNoLock() const;
    std::size_t Size() const;
    // All queued events, oldest first; the queue is empty afterwards.
    std::vector<EventData> GetAndPopAll();
    std::vector<EventData> GetAndPopAllNoLock();

private:
    mutable std::mutex mutex_;
    std::deque<EventData> events_;
};

}  // namespace notify
