/*
 * Signalling stamps a tick with its due time and appends it to a queue; a single thread sleeps
 * while the queue is empty, then waits on the timer for the front entry and hands what is due to
 * the callback. One mutex guards the queue, the delay and the run flag, and it is released during
 * timer waits and callbacks. Whoever changes what the thread should wait for must wake it: through
 * the condition variable for the queue wait, through the timer's Cancel for the timed one.
 */
#include "midi/Sources/clocks/delayed_gui.h"

#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

#include "core/Sources/notifications/zarn_log_exception.h"
#include "kit/cout_buffer.h"
#include "midi/Sources/platform/clock.h"

namespace {
constexpr double kNsPerSecond = 1e9;
// Keeps a due time far inside the 64-bit range.
constexpr double kLongestDelaySeconds = 1.0e6;
}  // namespace

DelayedGui::DelayedGui(Callback callback, double secondsDelay)
    : secondsDelay_(secondsDelay), callback_(std::move(callback)), thread_([this] {
          // An exception that left a std::thread's function would terminate the program, so it is
          // logged here and ends the loop.
          try {
              RunLoop();
          } catch (const std::exception& e) {
              ZarnLogException(e.what(), __FILE__, __LINE__);
          } catch (...) {
              ZarnLogException("Unknown exception.", __FILE__, __LINE__);
          }
      }) {}

// The flag changes under the mutex so that the predicate wait cannot miss it. The thread may be in
// either wait, hence both wake-ups before the join. Must not run from the callback, as a thread
// cannot join itself.
DelayedGui::~DelayedGui() {
    {
        std::lock_guard lock(mutex_);
        shouldRun_ = false;
    }
    changed_.notify_all();
    timer_.Cancel();
    thread_.join();
}

void DelayedGui::SignalDelayedCallback(unsigned int tick) {
    // Read before locking, so that time spent waiting for the mutex does not postpone the tick.
    const std::int64_t now = midi_platform::NowNs();
    {
        std::lock_guard lock(mutex_);
        // A delay of zero or less leaves the tick due at once; 0.25 s gives 250,000,000 ns.
        std::int64_t delayNs = 0;
        if (secondsDelay_ > 0.0) {
            delayNs = static_cast<std::int64_t>(std::min(secondsDelay_, kLongestDelaySeconds) * kNsPerSecond);
        }
        pending_.push_back({tick, now + delayNs, ++signalled_});
    }
    changed_.notify_all();
}

// Competes with the thread for the queue: a tick taken here does not reach the callback. With a
// null pointer the tick is still removed.
bool DelayedGui::GetNextTickIndex(unsigned int* tick) {
    std::lock_guard lock(mutex_);
    if (pending_.empty()) return false;
    if (tick != nullptr) *tick = pending_.front().tick;
    pending_.pop_front();
    return true;
}

bool DelayedGui::HasScheduledCallbacks() {
    std::lock_guard lock(mutex_);
    return !pending_.empty();
}

void DelayedGui::Reset() {
    {
        std::lock_guard lock(mutex_);
        pending_.clear();
    }
    timer_.Cancel();  // the thread looks at the queue again
}

double DelayedGui::GetSecondsDelay() {
    std::lock_guard lock(mutex_);
    return secondsDelay_;
}

void DelayedGui::SetSecondsDelay(double secondsDelay) {
    std::lock_guard lock(mutex_);
    secondsDelay_ = secondsDelay;
}

bool DelayedGui::GetShouldRun() {
    std::lock_guard lock(mutex_);
    return shouldRun_;
}

void DelayedGui::RunLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // A predicate wait under the queue's own mutex: a tick signalled at
        // any moment is seen.
        changed_.wait(lock, [&] { return !shouldRun_ || !pending_.empty(); });
        if (!shouldRun_) return;

        // A copy, because the queue can change while the lock is released for the wait.
        const PendingTick first = pending_.front();
        int waitResult = midi_platform::DelayTimer::kFired;
        const std::int64_t now = midi_platform::NowNs();
        if (first.dueNs > now) {
            lock.unlock();
            timer_.ArmAt(first.dueNs);
            waitResult = timer_.Wait(kWaitTimeoutMs);
            if (waitResult != midi_platform::DelayTimer::kFired &&
                waitResult != midi_platform::DelayTimer::kCancelled) {
                kit::CoutBuffer() << "WARNING: DelayedGui returned early with waitResult = " << waitResult
                                  << kit::endl;
            }
            lock.lock();
            if (!shouldRun_) return;
            if (waitResult == midi_platform::DelayTimer::kCancelled) continue;  // reset: look again
        }

        // Every tick that is due, and after a failed wait the one waited for.
        const bool forceFirst = waitResult != midi_platform::DelayTimer::kFired;
        // Read anew after the wait. If the timer fired a little early, nothing is due yet, the
        // list stays empty and the loop waits again.
        const std::int64_t deliveredAt = midi_platform::NowNs();
        std::vector<unsigned int> due;
        // Only the front is examined, so a tick queued after the delay was shortened may be due
        // earlier yet still goes out behind the older ones. The number check keeps a failed wait
        // from forcing out a different tick that has become the front meanwhile.
        while (!pending_.empty() && (pending_.front().dueNs <= deliveredAt ||
                                     (forceFirst && pending_.front().number == first.number))) {
            due.push_back(pending_.front().tick);
            pending_.pop_front();
        }
        lock.unlock();
        for (unsigned int tick : due) {
            if (!GetShouldRun()) return;  // being destroyed: the rest is dropped
            Deliver(tick);
        }
        lock.lock();
    }
}

void DelayedGui::Deliver(unsigned int tick) {
    // Outside every lock of the object. A failing callback is reported and
    // the next ticks are still delivered.
    try {
        callback_(tick);
    } catch (const std::exception& e) {
        ZarnLogException(e.what(), __FILE__, __LINE__);
    } catch (...) {
        ZarnLogException("Unknown exception.", __FILE__, __LINE__);
    }
}
