#include "midi/Sources/platform/timer_service.h"

#include <algorithm>
#include <limits>
#include <mutex>
#include <utility>

#include "midi/Sources/platform/clock.h"

#include "midi/Sources/platform/thread_timer_service.h"

namespace midi_platform {
namespace {

struct InstalledService {
    std::mutex mutex;
    std::shared_ptr<TimerService> service;
};

InstalledService& TheInstalled() {
    static InstalledService installed;
    return installed;
}

}  // namespace

TimerService::~TimerService() = default;

TimerId TimerService::ScheduleAt(std::int64_t deadlineNs, std::function<void()> fn) {
    constexpr std::int64_t kNsPerMs = 1'000'000;
    const std::int64_t remainingNs = deadlineNs - NowNs();
    // Never early: a part of a millisecond counts as a whole one.
    const std::int64_t ms = remainingNs > 0 ? (remainingNs + kNsPerMs - 1) / kNsPerMs : 0;
    const auto delayMs = static_cast<unsigned>(
        std::clamp<std::int64_t>(ms, kMinimumTimerDelayMs, std::numeric_limits<unsigned>::max()));
    return ScheduleOnce(delayMs, std::move(fn));
}

std::shared_ptr<TimerService> GetTimerService() {
    InstalledService& installed = TheInstalled();
    std::lock_guard lock(installed.mutex);
    if (!installed.service) installed.service = std::make_shared<ThreadTimerService>();
    return installed.service;
}

std::shared_ptr<TimerService> InstallTimerService(std::shared_ptr<TimerService> service) {
    InstalledService& installed = TheInstalled();
    std::lock_guard lock(installed.mutex);
    return std::exchange(installed.service, std::move(service));
}

ScopedTimerService::ScopedTimerService(std::shared_ptr<TimerService> service)
    : previous_(InstallTimerService(std::move(service))) {}

ScopedTimerService::~ScopedTimerService() { InstallTimerService(std::move(previous_)); }

}  // namespace midi_platform
