#include "core/Sources/notifications/event_dispatch_thread.h"

#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/Sources/notifications/zarn_log_exception.h"
#include "kit/thread_names.h"

namespace notify {

namespace {

// Every report of this thread carries this line, so readers of the
// thread-exception log can recognise it whatever this file's layout.
constexpr int kReportLine = 236;

// The module's path inside the source tree, without the build machine's prefix.
std::string ModuleSourceFile() {
    constexpr std::string_view file = __FILE__;
    constexpr std::string_view module = "core/Sources/notifications/";
    const auto at = file.rfind(module);
    return std::string(at == std::string_view::npos ? file : file.substr(at));
}

thread_local const EventQueue* drainedQueue = nullptr;

}  // namespace

EventDispatchThread::EventDispatchThread(EventQueue& queue, GuiEventCallback callback, void* user)
    : queue_(queue), callback_(std::move(callback)), user_(user), thread_([this] { Run_(); }) {}

EventDispatchThread::~EventDispatchThread() {
    running_.store(false);
    {
        // Taking the sleep mutex orders this stop after the thread's last look
        // at the flag, so it cannot fall asleep having missed it.
        std::lock_guard lock(sleepMutex_);
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
}

void EventDispatchThread::WakeUp() {
    wakeUps_.fetch_add(1, std::memory_order_relaxed);
    {
        // See the destructor: an event pushed before this point is seen
        // either by the thread's check or by this notification.
        std::lock_guard lock(sleepMutex_);
    }
    wake_.notify_one();
}

void EventDispatchThread::PrepareForExit() { running_.store(false); }

bool EventDispatchThread::IsDelivering() const { return running_.load() && !ended_.load(); }

const EventQueue* EventDispatchThread::QueueOfCurrentThread() { return drainedQueue; }

std::uint64_t EventDispatchThread::WakeUpCount() const { return wakeUps_.load(std::memory_order_relaxed); }

void EventDispatchThread::Run_() {
    std::optional<std::string> failure;
    drainedQueue = &queue_;
    try {
        kit::threadNames.SetNameOfCurrentThread("EventDispatchThread");
        while (running_.load()) {
            DeliverQueued_();
            std::unique_lock lock(sleepMutex_);
            wake_.wait(lock, [this] { return !running_.load() || !queue_.Empty(); });
        }
    } catch (const std::exception& e) {
        failure = e.what();
    } catch (...) {
        failure = "Unknown exception.";
    }
    // Marked before reporting, so the report itself is not queued for a
    // thread that will never deliver it.
    ended_.store(true);
    if (failure) ZarnLogException(*failure, ModuleSourceFile(), kReportLine);
}

void EventDispatchThread::DeliverQueued_() {
    // The whole batch is delivered even if a stop is requested meanwhile;
    // each event owns its text until its call returns.
    for (const EventData& event : queue_.GetAndPopAll()) {
        callback_(event.GetEventType(), event.GetInt(), event.Text().c_str(), user_);
    }
}

}  // namespace notify
