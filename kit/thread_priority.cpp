#include "kit/thread_priority.h"

#include <pthread.h>
#include <sched.h>

namespace kit {

void TryRealTimePriority() {
    sched_param param{};
    param.sched_priority = sched_get_priority_min(SCHED_FIFO) + 1;
    (void)pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
}

}  // namespace kit
