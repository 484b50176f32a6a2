#include "midi/Sources/platform/clock_condition.h"

#include <algorithm>
#include <vector>

namespace midi_platform {
namespace {

// Lock order: the registry, then one condition's mutex. A condition joins
// and leaves without holding its own mutex.
struct Registry {
    std::mutex mutex;
    std::vector<ClockCondition*> conditions;
};

// Never destroyed: conditions inside other static objects may leave it
// while the program exits.
Registry& TheRegistry() {
    static Registry* const registry = new Registry;
    return *registry;
}

}  // namespace

ClockCondition::ClockCondition() {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    registry.conditions.push_back(this);
}

ClockCondition::~ClockCondition() {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    std::erase(registry.conditions, this);
}

void ClockCondition::WaitUntil(std::unique_lock<std::mutex>& lock, std::int64_t deadlineNs) {
    if (deadlineNs == kNoDeadline) {
        condition_.wait(lock);
    } else {
        WaitUntilNs(lock, condition_, deadlineNs);
    }
}

void WakeClockConditions() {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    for (ClockCondition* condition : registry.conditions) {
        // Taking the waiter's mutex orders the move before its next look at
        // the time, or after it has started to wait.
        std::lock_guard waiter(condition->mutex_);
        condition->condition_.notify_all();
    }
}

}  // namespace midi_platform
