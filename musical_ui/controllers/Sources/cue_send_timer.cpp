#include "musical_ui/controllers/Sources/cue_send_timer.h"

#include <utility>

namespace zarn {

CueSendTimer::CueSendTimer() : thread_(QThread::create([this] { Run_(); })) {
    thread_->setObjectName(QStringLiteral("OSC cue timer"));
    // Best effort: without the right to raise priorities it runs at the
    // normal one.
    thread_->start(QThread::TimeCriticalPriority);
}

CueSendTimer::~CueSendTimer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        waiting_.clear();
    }
    wake_.notify_all();
    thread_->wait();
}

void CueSendTimer::StartAt(Clock::time_point due, std::function<void()> start) {
    {
        std::lock_guard lock(mutex_);
        waiting_.emplace(due, std::move(start));
    }
    wake_.notify_all();
}

void CueSendTimer::Run_() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (waiting_.empty()) {
            wake_.wait(lock);
            continue;
        }
        const Clock::time_point due = waiting_.begin()->first;
        if (Clock::now() < due) {
            // A new earlier send, or the stop, wakes it before then.
            wake_.wait_until(lock, due);
            continue;
        }
        std::function<void()> start = std::move(waiting_.begin()->second);
        waiting_.erase(waiting_.begin());
        lock.unlock();
        start();
        lock.lock();
    }
}

}  // namespace zarn
