#include "midi/Sources/clocks/standard_midi_clock_impl.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <system_error>
#include <utility>

#include "core/Sources/notifications/zarn_log_exception.h"
#include "kit/cout_buffer.h"
#include "kit/failure_message.h"
#include "kit/format.h"
#include "kit/log_filter.h"
#include "kit/path.h"
#include "midi/Sources/midi_errors.h"
#include "midi/Sources/platform/clock.h"

namespace {
// Far beyond any clock time; keeps the deadline arithmetic in range.
constexpr double kLongestDelaySeconds = 1.0e6;
}  // namespace

struct StandardMidiClockImpl::Guard {
    std::mutex mutex;  // held while a timer callback runs
    StandardMidiClockImpl* clock = nullptr;
};

StandardMidiClockImpl::StandardMidiClockImpl() : StandardMidiClockImpl(midi_platform::GetTimerService()) {}

StandardMidiClockImpl::StandardMidiClockImpl(std::shared_ptr<midi_platform::TimerService> timers)
    : timers_(std::move(timers)), guard_(std::make_shared<Guard>()) {
    guard_->clock = this;
    thread_ = std::thread([this] { RunLoop(); });
}

StandardMidiClockImpl::~StandardMidiClockImpl() {
    {
        std::lock_guard lock(GetMutex());
        closing_ = true;  // no timer is set from here on
    }
    {
        std::lock_guard lock(gate_.Mutex());
        running_ = false;
    }
    gate_.NotifyAll();
    thread_.join();
    midi_platform::TimerId pending = 0;
    {
        std::lock_guard lock(GetMutex());
        pending = std::exchange(timerId_, 0);
    }
    if (pending != 0) timers_->Cancel(pending);
    {
        // Waits for a callback that the service had already taken up.
        std::lock_guard lock(guard_->mutex);
        guard_->clock = nullptr;
    }
    int begun = 0;
    {
        std::lock_guard lock(GetMutex());
        begun = std::exchange(periodsBegun_, 0);
    }
    for (; begun > 0; --begun) timers_->EndPeriod(kTimerPeriodMs);
}

bool StandardMidiClockImpl::HasTimerSet() {
    std::lock_guard lock(GetMutex());
    return timerId_ != 0;
}

void StandardMidiClockImpl::StartClock() { StartClockAt(0); }

void StandardMidiClockImpl::StartClockAt(int64_t firstClockNs) {
    {
        std::lock_guard lock(gate_.Mutex());
        startPending_ = true;
        startAtNs_ = firstClockNs;
    }
    gate_.NotifyAll();
}

void StandardMidiClockImpl::RunLoop() {
    try {
        for (;;) {
            int64_t firstClockNs = 0;
            {
                std::unique_lock lock(gate_.Mutex());
                gate_.WaitUntil(lock, midi_platform::kNoDeadline, [&] { return startPending_ || !running_; });
                if (!running_) return;
                startPending_ = false;
                firstClockNs = std::exchange(startAtNs_, 0);
                const int64_t aheadNs = firstClockNs - midi_platform::NowNs();
                if (firstClockNs != 0 && aheadNs > kStartWaitLimitNs) firstClockNs = 0;
                if (firstClockNs != 0 && aheadNs > 0) {
                    // A newer start (the run was ended and started again)
                    // replaces this one.
                    gate_.WaitUntil(lock, firstClockNs, [&] { return startPending_ || !running_; });
                    if (!running_) return;
                    if (startPending_) continue;
                }
            }
            // A failed start is reported and the thread waits for the next
            // one, so that one failure does not silence the clock for good.
            try {
                if (timers_->BeginPeriod(kTimerPeriodMs)) {
                    std::lock_guard lock(GetMutex());
                    ++periodsBegun_;
                } else {
                    kit::CoutBuffer() << "timeBeginPeriod(1) failed." << kit::endl;
                }
                chrono_.ResetErrorCorrection();
                {
                    // A start anchors a new grid at its first clock.
                    std::lock_guard lock(GetMutex());
                    gridActive_ = false;
                    firstClockNs_ = firstClockNs;
                }
                DoTimerCallback();
            } catch (const std::exception& e) {
                ZarnLogException(e.what(), __FILE__, __LINE__);
            } catch (...) {
                ZarnLogException("Unknown exception.", __FILE__, __LINE__);
            }
        }
    } catch (const std::exception& e) {
        ZarnLogException(e.what(), __FILE__, __LINE__);
    } catch (...) {
        ZarnLogException("Unknown exception.", __FILE__, __LINE__);
    }
}

void StandardMidiClockImpl::DoTimerCallback() { RunChainClock(nullptr); }

void StandardMidiClockImpl::DoTimerCallbackFromThread(uint64_t run) {
    try {
        RunChainClock(&run);
    } catch (const std::exception& e) {
        ZarnLogException(e.what(), __FILE__, __LINE__);
    } catch (...) {
        ZarnLogException("Unknown exception.", __FILE__, __LINE__);
    }
}

void StandardMidiClockImpl::RunChainClock(const uint64_t* run) {
    uint64_t thisRun = 0;
    {
        std::lock_guard lock(GetMutex());
        timerId_ = 0;  // this timer has fired
        thisRun = GetRunNumber();
        if (run == nullptr || *run == thisRun) OnClockFired(midi_platform::NowNs(), thisRun);
    }
    if (run != nullptr && *run != thisRun) {
        // A timer of a run that a disarm ended: it must not touch the chrono
        // or the grid, which a new run may be using.
        EndChainPeriod();
        return;
    }
    chrono_.Start(GetClockState().GetClockTime());
    bool goesOn = false;
    try {
        goesOn = run != nullptr ? AdvanceClock(*run) : AdvanceClock();
    } catch (...) {
        EndGrid(thisRun);
        EndChainPeriod();
        throw;
    }
    if (!goesOn) {
        EndGrid(thisRun);
        EndChainPeriod();
    }
}

// The clock's lock held.
void StandardMidiClockImpl::AnchorGrid(int64_t nowNs, uint64_t run) {
    gridActive_ = true;
    gridRun_ = run;
    segmentStartNs_ = nowNs;
    segmentPeriodNs_ = 0.0;
    segmentClocks_ = 0;
    currentDueNs_ = nowNs;
}

// The clock's lock held. A first clock that fired a little after its
// start's moment keeps the grid there: the clocks after it catch up.
int64_t StandardMidiClockImpl::FirstClockNs(int64_t nowNs) {
    const int64_t wanted = std::exchange(firstClockNs_, 0);
    if (wanted == 0 || wanted > nowNs || nowNs - wanted > kStartCatchUpLimitNs) return nowNs;
    return wanted;
}

// A caesura, a disarm or a failure ended the chain of clocks of that run:
// the next start anchors a new grid.
void StandardMidiClockImpl::EndGrid(uint64_t run) {
    std::lock_guard lock(GetMutex());
    if (gridRun_ == run) gridActive_ = false;
}

// The clock's lock held; at the start of every clock of the current run.
void StandardMidiClockImpl::OnClockFired(int64_t nowNs, uint64_t run) {
    if (!gridActive_ || gridRun_ != run) {
        AnchorGrid(FirstClockNs(nowNs), run);
        return;
    }
    const int64_t behindNs = nowNs - nextDueNs_;
    chrono_.RecordGridLateness(behindNs);
    if (behindNs > kCatchUpLimitNs) {
        // The machine stopped: catching up would rush through the gap.
        AnchorGrid(nowNs, run);
        chrono_.RecordReanchor();
        return;
    }
    // A timer a whole clock late is a stall; the grid makes up its time.
    const int64_t timerLateNs = nowNs - nextDeadlineNs_;
    if (timerLateNs >= nextDueNs_ - currentDueNs_) chrono_.RecordStallCaughtUp(timerLateNs);
    currentDueNs_ = nextDueNs_;
}

// The clock's lock held, at the end of a clock: the deadline of the next
// clock, due one clock time after the current one's on the grid, but no
// sooner than the catch-up spacing from now, so that the next clock's work
// comes at least that long after this clock's, however late this one ran.
int64_t StandardMidiClockImpl::NextDeadlineNs(double clockTimeSeconds) {
    const int64_t nowNs = midi_platform::NowNs();
    if (!gridActive_ || gridRun_ != GetRunNumber()) AnchorGrid(FirstClockNs(nowNs), GetRunNumber());
    double periodNs = clockTimeSeconds * kNanosecondsPerSecond;
    if (!(periodNs >= kMinimumClockPeriodNs)) periodNs = kMinimumClockPeriodNs;  // also not a number
    periodNs = std::min(periodNs, kLongestDelaySeconds * kNanosecondsPerSecond);
    if (periodNs != segmentPeriodNs_) {
        segmentStartNs_ = currentDueNs_;
        segmentPeriodNs_ = periodNs;
        segmentClocks_ = 0;
    }
    ++segmentClocks_;
    nextDueNs_ = segmentStartNs_ + std::llround(static_cast<double>(segmentClocks_) * segmentPeriodNs_);
    const int64_t soonestNs = nowNs + std::llround(periodNs * kCatchUpSpacingShare);
    nextDeadlineNs_ = std::max(nextDueNs_, soonestNs);
    chrono_.RecordSpacing(nextDeadlineNs_ - nowNs);
    return nextDeadlineNs_;
}

void StandardMidiClockImpl::EndChainPeriod() {
    {
        std::lock_guard lock(GetMutex());
        if (periodsBegun_ == 0) return;
        --periodsBegun_;
    }
    timers_->EndPeriod(kTimerPeriodMs);
}

// With the clock's lock held (from AdvanceClock).
void StandardMidiClockImpl::SetClockTimer(double seconds) {
    if (closing_) return;
    const int64_t deadlineNs = NextDeadlineNs(seconds);
    const uint64_t run = GetRunNumber();

    kit::LogFilter(kit::LogAttempt, kTimerLabel);
    midi_platform::TimerId id = 0;
    try {
        id = timers_->ScheduleAt(deadlineNs, [guard = guard_, run] {
            std::lock_guard lock(guard->mutex);
            if (guard->clock != nullptr) guard->clock->DoTimerCallbackFromThread(run);
        });
    } catch (const std::exception& e) {
        int code = 0;
        if (const auto* systemError = dynamic_cast<const std::system_error*>(&e)) code = systemError->code().value();
        const std::string message =
            kit::format("%s line %d: Error %d %s.", kit::path::basename(__FILE__).c_str(), __LINE__, code, kTimerLabel);
        kit::CoutBuffer() << "[ERROR] " << message << kit::endl;
        throw ZarnMidiError(message);
    }
    if (id == 0) {
        const std::string message = kit::CreateFailureMessage(__FILE__, __LINE__, kTimerLabel, "");
        kit::CoutBuffer() << "[ERROR] " << message << kit::endl;
        throw ZarnMidiError(message);
    }
    kit::LogFilter(kit::LogSuccess, kTimerLabel);
    timerId_ = id;
}
