#include "midi/Sources/platform/output_problem.h"

#include <mutex>
#include <utility>

namespace midi_platform {

namespace {

struct State {
    std::mutex mutex;
    std::string problem;
    OutputProblemWatcher watcher;
};

State& Shared() {
    static State state;
    return state;
}

}  // namespace

void SetOutputProblem(const std::string& problem) {
    OutputProblemWatcher watcher;
    {
        std::lock_guard lock(Shared().mutex);
        if (Shared().problem == problem) return;
        Shared().problem = problem;
        watcher = Shared().watcher;
    }
    if (watcher) watcher(problem);
}

std::string OutputProblem() {
    std::lock_guard lock(Shared().mutex);
    return Shared().problem;
}

OutputProblemWatcher WatchOutputProblem(OutputProblemWatcher watcher) {
    std::lock_guard lock(Shared().mutex);
    return std::exchange(Shared().watcher, std::move(watcher));
}

}  // namespace midi_platform
