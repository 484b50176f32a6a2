#pragma once
// Sets the web clients' default idle time-out for the life of the object.
// Header-only: the test program links zarn_networking_http itself.
#include <chrono>

#include "network_api/Sources/reply_wait.h"

namespace zarn::test {

class ScopedIdleTimeout {
public:
    explicit ScopedIdleTimeout(std::chrono::milliseconds timeout) {
        zarn::networking::SetDefaultIdleTimeoutForTesting(timeout);
    }
    ~ScopedIdleTimeout() { zarn::networking::SetDefaultIdleTimeoutForTesting(std::chrono::milliseconds(0)); }
    ScopedIdleTimeout(const ScopedIdleTimeout&) = delete;
    ScopedIdleTimeout& operator=(const ScopedIdleTimeout&) = delete;
};

}  // namespace zarn::test
