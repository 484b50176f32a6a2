#include "midi/Sources/fluidsynth/render_cores.h"

#include <sched.h>

#include <algorithm>
#include <thread>

namespace midi_platform {

unsigned AvailableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof(set), &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0) return static_cast<unsigned>(count);
    }
    // More processors than a cpu_set_t holds, or no affinity to read.
    return std::max(1U, std::thread::hardware_concurrency());
}

unsigned RenderCores(unsigned asked) { return std::clamp(asked == 0 ? AvailableCores() : asked, 1U, kMaxRenderCores); }

}  // namespace midi_platform
