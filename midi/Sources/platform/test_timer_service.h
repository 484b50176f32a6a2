#pragma once
// A timer service for tests: it records every request and fires timers only
// when told, one at a time on the calling thread, after moving a manual clock
// to the timer's deadline. Time-dependent code thus runs step by step,
// without sleeping and without races against a timer thread.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "midi/Sources/platform/clock.h"
#include "midi/Sources/platform/timer_service.h"
#include "zarn_midi_export.h"

namespace midi_platform {

class ZARN_MIDI_API TestTimerService : public TimerService {
public:
    struct Request {
        TimerId id = 0;  // 0 when the request was refused
        unsigned delayMs = 0;  // ScheduleOnce only
        std::int64_t requestedNs = 0;  // the clock when it was made
        std::int64_t deadlineNs = 0;
        bool absolute = false;  // made with ScheduleAt
    };

    explicit TestTimerService(std::shared_ptr<ManualClock> clock);
    ~TestTimerService() override;
    TestTimerService(const TestTimerService&) = delete;
    TestTimerService& operator=(const TestTimerService&) = delete;

    // Counted; BeginPeriod fails while SetBeginPeriodFails(true).
    bool BeginPeriod(unsigned periodMs) override;
    bool EndPeriod(unsigned periodMs) override;
    // Refused as the real service refuses, and always while
    // SetScheduleFails(true); recorded either way.
    TimerId ScheduleOnce(unsigned delayMs, std::function<void()> fn) override;
    // Refused for an empty function and while SetScheduleFails(true);
    // recorded either way.
    TimerId ScheduleAt(std::int64_t deadlineNs, std::function<void()> fn) override;
    bool Cancel(TimerId id) override;

    void SetScheduleFails(bool fails);
    void SetBeginPeriodFails(bool fails);

    // Every ScheduleOnce so far, in order.
    std::vector<Request> Requests() const;
    std::size_t PendingCount() const;
    int BeginPeriodCount() const;
    int EndPeriodCount() const;

    // For synchronising with the code's own threads (real time, not clock
    // time): true once that many requests were made, or that many timers
    // are pending.
    bool WaitForRequests(std::size_t count, std::chrono::milliseconds realTimeout = std::chrono::seconds(10)) const;
    bool WaitForPending(std::size_t count, std::chrono::milliseconds realTimeout = std::chrono::seconds(10)) const;
    bool WaitForEndPeriods(int count, std::chrono::milliseconds realTimeout = std::chrono::seconds(10)) const;
    // Calls of BeginPeriod, EndPeriod, ScheduleOnce and Cancel so far, and a
    // wait until there have been at least count of them.
    std::uint64_t CallCount() const;
    bool WaitForCalls(std::uint64_t count, std::chrono::milliseconds realTimeout = std::chrono::seconds(10)) const;

    // Fires the earliest pending timer (by deadline, then by order): moves
    // the clock to its deadline when that lies ahead, then runs the callback
    // here. False when nothing is pending.
    bool FireNext();
    // The same, firing lateNs after the deadline: the clock is moved to the
    // deadline plus lateNs when that lies ahead, as a timer thread that
    // wakes late would see it.
    bool FireNextLate(std::int64_t lateNs);
    // The deadline of the timer FireNext would fire; false when none.
    bool NextDeadline(std::int64_t* deadlineNs) const;

private:
    TimerId Add(Request request, std::function<void()> fn, bool refused);

    using Key = std::pair<std::int64_t, std::uint64_t>;
    struct Timer {
        TimerId id;
        std::function<void()> fn;
    };

    std::shared_ptr<ManualClock> clock_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::map<Key, Timer> pending_;
    std::vector<Request> requests_;
    std::uint64_t order_ = 0;
    TimerId lastId_ = 0;
    TimerId running_ = 0;
    std::thread::id runningThread_;
    bool scheduleFails_ = false;
    bool beginFails_ = false;
    int begins_ = 0;
    int ends_ = 0;
    std::uint64_t calls_ = 0;
};

}  // namespace midi_platform
