#include "kit/log_filter.h"

#include <atomic>
#include <mutex>
#include <set>

#include "kit/cout_buffer.h"

namespace kit {
namespace {

struct Filter {
    std::mutex mutex;
    std::set<std::string, std::less<>> labels;
    // Mirrors !labels.empty() so that the common case takes no lock.
    std::atomic<bool> any{false};
};

// Never destroyed: timer threads may still trace while the program exits.
Filter& TheFilter() {
    static Filter* const filter = new Filter;
    return *filter;
}

}  // namespace

void LogAttempt(std::string_view label) { CoutBuffer() << "attempt " << label << endl; }

void LogSuccess(std::string_view label) { CoutBuffer() << "success " << label << endl; }

void LogFilter(LogFunction log, std::string_view label) {
    if (log != nullptr && LogFilterEnabled(label)) log(label);
}

void SetLogFilterEnabled(const std::string& label, bool enabled) {
    Filter& filter = TheFilter();
    std::lock_guard lock(filter.mutex);
    if (enabled) {
        filter.labels.insert(label);
    } else {
        filter.labels.erase(label);
    }
    filter.any.store(!filter.labels.empty());
}

bool LogFilterEnabled(std::string_view label) {
    Filter& filter = TheFilter();
    if (!filter.any.load(std::memory_order_relaxed)) return false;
    std::lock_guard lock(filter.mutex);
    return filter.labels.find(label) != filter.labels.end();
}

}  // namespace kit
