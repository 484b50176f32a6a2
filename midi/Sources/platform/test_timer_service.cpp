#include "midi/Sources/platform/test_timer_service.h"

#include <utility>

namespace midi_platform {

TestTimerService::TestTimerService(std::shared_ptr<ManualClock> clock) : clock_(std::move(clock)) {}

TestTimerService::~TestTimerService() = default;

bool TestTimerService::BeginPeriod(unsigned) {
    std::lock_guard lock(mutex_);
    ++calls_;
    ++begins_;
    changed_.notify_all();
    return !beginFails_;
}

bool TestTimerService::EndPeriod(unsigned) {
    std::lock_guard lock(mutex_);
    ++calls_;
    ++ends_;
    changed_.notify_all();
    return true;
}

TimerId TestTimerService::ScheduleOnce(unsigned delayMs, std::function<void()> fn) {
    Request request;
    request.delayMs = delayMs;
    request.requestedNs = clock_->NowNs();
    request.deadlineNs = request.requestedNs + static_cast<std::int64_t>(delayMs) * 1'000'000;
    return Add(request, std::move(fn), delayMs < kMinimumTimerDelayMs);
}

TimerId TestTimerService::ScheduleAt(std::int64_t deadlineNs, std::function<void()> fn) {
    Request request;
    request.requestedNs = clock_->NowNs();
    request.deadlineNs = deadlineNs;
    request.absolute = true;
    return Add(request, std::move(fn), false);
}

TimerId TestTimerService::Add(Request request, std::function<void()> fn, bool refused) {
    std::lock_guard lock(mutex_);
    ++calls_;
    if (!scheduleFails_ && !refused && fn) {
        request.id = ++lastId_;
        pending_.emplace(Key{request.deadlineNs, ++order_}, Timer{request.id, std::move(fn)});
    }
    requests_.push_back(request);
    changed_.notify_all();
    return request.id;
}

bool TestTimerService::Cancel(TimerId id) {
    std::unique_lock lock(mutex_);
    ++calls_;
    changed_.notify_all();
    for (auto it = pending_.begin(); it != pending_.end(); ++it) {
        if (it->second.id == id) {
            auto dropped = pending_.extract(it);
            lock.unlock();
            changed_.notify_all();
            return true;
        }
    }
    if (id != 0 && running_ == id && runningThread_ != std::this_thread::get_id()) {
        changed_.wait(lock, [&] { return running_ != id; });
    }
    return false;
}

void TestTimerService::SetScheduleFails(bool fails) {
    std::lock_guard lock(mutex_);
    scheduleFails_ = fails;
}

void TestTimerService::SetBeginPeriodFails(bool fails) {
    std::lock_guard lock(mutex_);
    beginFails_ = fails;
}

std::vector<TestTimerService::Request> TestTimerService::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::size_t TestTimerService::PendingCount() const {
    std::lock_guard lock(mutex_);
    return pending_.size();
}

int TestTimerService::BeginPeriodCount() const {
    std::lock_guard lock(mutex_);
    return begins_;
}

int TestTimerService::EndPeriodCount() const {
    std::lock_guard lock(mutex_);
    return ends_;
}

bool TestTimerService::WaitForRequests(std::size_t count, std::chrono::milliseconds realTimeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, realTimeout, [&] { return requests_.size() >= count; });
}

bool TestTimerService::WaitForPending(std::size_t count, std::chrono::milliseconds realTimeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, realTimeout, [&] { return pending_.size() >= count; });
}

bool TestTimerService::WaitForEndPeriods(int count, std::chrono::milliseconds realTimeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, realTimeout, [&] { return ends_ >= count; });
}

std::uint64_t TestTimerService::CallCount() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

bool TestTimerService::WaitForCalls(std::uint64_t count, std::chrono::milliseconds realTimeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, realTimeout, [&] { return calls_ >= count; });
}

bool TestTimerService::FireNext() { return FireNextLate(0); }

bool TestTimerService::NextDeadline(std::int64_t* deadlineNs) const {
    std::lock_guard lock(mutex_);
    if (pending_.empty()) return false;
    if (deadlineNs != nullptr) *deadlineNs = pending_.begin()->first.first;
    return true;
}

bool TestTimerService::FireNextLate(std::int64_t lateNs) {
    Timer timer;
    std::int64_t deadline = 0;
    {
        std::lock_guard lock(mutex_);
        if (pending_.empty()) return false;
        auto next = pending_.extract(pending_.begin());
        deadline = next.key().first;
        timer = std::move(next.mapped());
        running_ = timer.id;
        runningThread_ = std::this_thread::get_id();
    }
    if (clock_->NowNs() < deadline + lateNs) clock_->Set(deadline + lateNs);
    struct Done {
        TestTimerService* self;
        ~Done() {
            {
                std::lock_guard lock(self->mutex_);
                self->running_ = 0;
            }
            self->changed_.notify_all();
        }
    } done{this};
    timer.fn();
    timer.fn = nullptr;
    return true;
}

}  // namespace midi_platform
