#include "show_sync/Sources/due_runner.h"

#include <chrono>

#include "kit/thread_priority.h"
#include "midi/Sources/platform/clock.h"

namespace zarn::sync {

namespace {
// The last part of a wait is slept in short steps: a condition's timed wait
// may wake a millisecond late.
constexpr std::int64_t kFineNs = 2'000'000;
}  // namespace

DueRunner::DueRunner() : thread_([this] { Run_(); }) {}

DueRunner::~DueRunner() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        tasks_.clear();
    }
    changed_.notify_all();
    thread_.join();
}

void DueRunner::At(std::int64_t dueNs, std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.emplace(dueNs, std::move(task));
    }
    changed_.notify_all();
}

void DueRunner::Clear() {
    std::lock_guard lock(mutex_);
    tasks_.clear();
}

void DueRunner::Run_() {
    // A decision carried out late is heard late.
    kit::TryRealTimePriority();
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (tasks_.empty()) {
            changed_.wait(lock);
            continue;
        }
        const std::int64_t wait = tasks_.begin()->first - midi_platform::NowNs();
        if (wait > kFineNs) {
            changed_.wait_for(lock, std::chrono::nanoseconds(wait - kFineNs));
            continue;
        }
        if (wait > 0) {
            lock.unlock();
            std::this_thread::sleep_for(std::chrono::microseconds(100));
            lock.lock();
            continue;
        }
        std::function<void()> task = std::move(tasks_.begin()->second);
        tasks_.erase(tasks_.begin());
        lock.unlock();
        task();
        lock.lock();
    }
}

}  // namespace zarn::sync
