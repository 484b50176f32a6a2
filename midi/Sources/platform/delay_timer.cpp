#include "midi/Sources/platform/delay_timer.h"

#include <algorithm>
#include <limits>

namespace midi_platform {
namespace {

// Keeps deadlines far below the end of the 64-bit range.
constexpr std::int64_t kLongest100ns = std::numeric_limits<std::int64_t>::max() / 400;

}  // namespace

DelayTimer::DelayTimer() = default;
DelayTimer::~DelayTimer() = default;

void DelayTimer::Arm(std::int64_t relative100ns) {
    ArmAt(NowNs() + std::clamp<std::int64_t>(relative100ns, 0, kLongest100ns) * 100);
}

void DelayTimer::ArmAt(std::int64_t deadlineNs) {
    {
        std::lock_guard lock(condition_.Mutex());
        armed_ = true;
        deadlineNs_ = deadlineNs;
    }
    condition_.NotifyAll();
}

int DelayTimer::Wait(std::uint32_t timeoutMs) {
    std::unique_lock lock(condition_.Mutex());
    const std::int64_t end =
        timeoutMs == kInfinite ? kNoDeadline : NowNs() + static_cast<std::int64_t>(timeoutMs) * 1'000'000;
    for (;;) {
        if (cancelled_) {
            cancelled_ = false;
            return kCancelled;
        }
        const std::int64_t now = NowNs();
        if (armed_ && now >= deadlineNs_) {
            armed_ = false;
            return kFired;
        }
        if (end != kNoDeadline && now >= end) return kTimedOut;
        condition_.WaitUntil(lock, armed_ ? std::min(deadlineNs_, end) : end);
    }
}

void DelayTimer::Cancel() {
    {
        std::lock_guard lock(condition_.Mutex());
        armed_ = false;
        cancelled_ = true;
    }
    condition_.NotifyAll();
}

}  // namespace midi_platform
