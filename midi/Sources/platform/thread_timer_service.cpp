#include "midi/Sources/platform/thread_timer_service.h"

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <map>
#include <thread>
#include <unordered_map>
#include <utility>

#include "core/Sources/notifications/zarn_log_exception.h"
#include "kit/thread_priority.h"
#include "midi/Sources/platform/backend.h"
#include "midi/Sources/platform/clock_condition.h"

namespace midi_platform {
namespace {

constexpr std::int64_t kNsPerMs = 1'000'000;

void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

}  // namespace

struct ThreadTimerService::State {
    // Ordered by deadline, then by when they were set.
    using Key = std::pair<std::int64_t, std::uint64_t>;
    struct Timer {
        TimerId id;
        std::function<void()> fn;
    };

    ClockCondition condition;  // its mutex guards everything below
    std::condition_variable callbackDone;
    std::map<Key, Timer> queue;
    std::unordered_map<TimerId, Key> keys;
    std::uint64_t order = 0;
    TimerId lastId = 0;
    TimerId running = 0;
    bool stop = false;
    std::int64_t finishWaitNs = 0;  // set before the thread starts
};

ThreadTimerService::ThreadTimerService(std::int64_t finishWaitNs) : state_(std::make_shared<State>()) {
    state_->finishWaitNs = finishWaitNs > 0 ? finishWaitNs : 0;
    std::thread thread([state = state_] { Run(state); });
    threadId_ = thread.get_id();
    thread_ = std::move(thread);
}

ThreadTimerService::~ThreadTimerService() {
    std::map<State::Key, State::Timer> dropped;  // released outside the lock
    {
        std::lock_guard lock(state_->condition.Mutex());
        state_->stop = true;
        dropped.swap(state_->queue);
        state_->keys.clear();
    }
    state_->condition.NotifyAll();
    if (std::this_thread::get_id() == threadId_) {
        thread_.detach();  // released from one of its own callbacks
    } else {
        thread_.join();
    }
}

bool ThreadTimerService::BeginPeriod(unsigned) { return true; }
bool ThreadTimerService::EndPeriod(unsigned) { return true; }

TimerId ThreadTimerService::ScheduleOnce(unsigned delayMs, std::function<void()> fn) {
    if (delayMs < kMinimumTimerDelayMs || !fn) return 0;
    return Add(NowNs() + static_cast<std::int64_t>(delayMs) * kNsPerMs, std::move(fn));
}

TimerId ThreadTimerService::ScheduleAt(std::int64_t deadlineNs, std::function<void()> fn) {
    if (!fn) return 0;
    return Add(deadlineNs, std::move(fn));
}

TimerId ThreadTimerService::Add(std::int64_t deadlineNs, std::function<void()> fn) {
    State& s = *state_;
    std::unique_lock lock(s.condition.Mutex());
    if (s.stop) return 0;
    do {
        ++s.lastId;
    } while (s.lastId == 0 || s.keys.contains(s.lastId) || s.lastId == s.running);
    const State::Key key{deadlineNs, ++s.order};
    const bool earliest = s.queue.empty() || key < s.queue.begin()->first;
    s.queue.emplace(key, State::Timer{s.lastId, std::move(fn)});
    s.keys.emplace(s.lastId, key);
    const TimerId id = s.lastId;
    lock.unlock();
    if (earliest) s.condition.NotifyAll();
    return id;
}

bool ThreadTimerService::Cancel(TimerId id) {
    State& s = *state_;
    decltype(s.queue)::node_type dropped;  // released after the lock
    std::unique_lock lock(s.condition.Mutex());
    if (auto found = s.keys.find(id); found != s.keys.end()) {
        dropped = s.queue.extract(found->second);
        s.keys.erase(found);
        return true;
    }
    if (id != 0 && std::this_thread::get_id() != threadId_) {
        s.callbackDone.wait(lock, [&] { return s.running != id; });
    }
    return false;
}

void ThreadTimerService::Run(const std::shared_ptr<State>& state) {
    SetCurrentThreadName("midi_timer");
    // Timer callbacks are short and their lateness is the clock's jitter.
    kit::TryRealTimePriority();
    State& s = *state;
    std::unique_lock lock(s.condition.Mutex());
    while (!s.stop) {
        if (s.queue.empty()) {
            s.condition.WaitUntil(lock, kNoDeadline);
            continue;
        }
        auto next = s.queue.begin();
        const std::int64_t deadline = next->first.first;
        const std::int64_t now = NowNs();
        if (now < deadline) {
            if (s.finishWaitNs == 0 || !ClockIsSteady()) {
                s.condition.WaitUntil(lock, deadline);
            } else if (deadline - now > s.finishWaitNs) {
                s.condition.WaitUntil(lock, deadline - s.finishWaitNs);
            } else {
                // The last stretch, polled without the lock so that timers
                // can still be set and cancelled; then everything is looked
                // at again.
                lock.unlock();
                while (NowNs() < deadline) CpuRelax();
                lock.lock();
            }
            continue;
        }
        State::Timer timer = std::move(next->second);
        s.keys.erase(timer.id);
        s.queue.erase(next);
        s.running = timer.id;
        lock.unlock();
        try {
            timer.fn();
        } catch (const std::exception& e) {
            ZarnLogException(e.what(), __FILE__, __LINE__);
        } catch (...) {
            ZarnLogException("Unknown exception.", __FILE__, __LINE__);
        }
        timer.fn = nullptr;  // what the callback holds goes before Cancel returns
        lock.lock();
        s.running = 0;
        s.callbackDone.notify_all();
    }
}

}  // namespace midi_platform
