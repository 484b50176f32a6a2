#include "midi/Sources/platform/timer_service.h"

#include <mutex>
#include <utility>

#include "midi/Sources/platform/thread_timer_service.h"

namespace midi_platform {
namespace {

struct Installed {
    std::mutex mutex;
    std::shared_ptr<TimerService> service;
};

Installed& TheInstalled() {
    static Installed installed;
    return installed;
}

}  // namespace

TimerService::~TimerService() = default;

std::shared_ptr<TimerService> GetTimerService() {
    Installed& installed = TheInstalled();
    std::lock_guard lock(installed.mutex);
    if (!installed.service) installed.service = std::make_shared<ThreadTimerService>();
    return installed.service;
}

std::shared_ptr<TimerService> InstallTimerService(std::shared_ptr<TimerService> service) {
    Installed& installed = TheInstalled();
    std::lock_guard lock(installed.mutex);
    return std::exchange(installed.service, std::move(service));
}

ScopedTimerService::ScopedTimerService(std::shared_ptr<TimerService> service)
    : previous_(InstallTimerService(std::move(service))) {}

ScopedTimerService::~ScopedTimerService() { InstallTimerService(std::move(previous_)); }

}  // namespace midi_platform
