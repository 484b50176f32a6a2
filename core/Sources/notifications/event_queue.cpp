/*
 * Keeps the events in a deque: pushes append at the back, and removals take the front or
 * everything at once. Each locking call is atomic only by itself, so a result of Empty or Size may
 * be outdated when the caller acts on it.
 */
#include "core/Sources/notifications/event_queue.h"

#include <iterator>
#include <stdexcept>
#include <utility>

namespace notify {

EventQueue::~EventQueue() = default;

void EventQueue::Push(const EventData& event) {
    std::lock_guard lock(mutex_);
    events_.push_back(event);
}

void EventQueue::Push(EventData&& event) {
    std::lock_guard lock(mutex_);
    events_.push_back(std::move(event));
}

void EventQueue::Pop() {
    std::lock_guard lock(mutex_);
    if (events_.empty()) throw std::logic_error("EventQueue::Pop on an empty queue.");
    events_.pop_front();
}

// Returns a copy, since a reference could dangle as soon as the lock is released and another
// thread pops.
EventData EventQueue::Front() const {
    std::lock_guard lock(mutex_);
    if (events_.empty()) throw std::logic_error("EventQueue::Front on an empty queue.");
    return events_.front();
}

bool EventQueue::Empty() const {
    std::lock_guard lock(mutex_);
    return events_.empty();
}

bool EventQueue::EmptyNoLock() const { return events_.empty(); }

std::size_t EventQueue::Size() const {
    std::lock_guard lock(mutex_);
    return events_.size();
}

std::vector<EventData> EventQueue::GetAndPopAll() {
    // Take the batch with one swap so senders wait only for that, not for
    // the copy into the vector.
    std::deque<EventData> taken;
    {
        std::lock_guard lock(mutex_);
        taken.swap(events_);
    }
    return {std::make_move_iterator(taken.begin()), std::make_move_iterator(taken.end())};
}

// The caller must keep other threads out for the whole call. Moving leaves hollow events behind in
// the deque, so the clear has to follow.
std::vector<EventData> EventQueue::GetAndPopAllNoLock() {
    std::vector<EventData> all(std::make_move_iterator(events_.begin()), std::make_move_iterator(events_.end()));
    events_.clear();
    return all;
}

}  // namespace notify
