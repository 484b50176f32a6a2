#include "core/Sources/changelog/network_ids.h"

namespace CL {

std::string NextFreeNetworkId(std::size_t from, const std::set<std::string>& taken) {
    // `taken` is finite, so some n past it is free.
    for (std::size_t n = from;; ++n) {
        std::string candidate = "NETWORK" + std::to_string(n);
        if (!taken.count(candidate)) return candidate;
    }
}

}  // namespace CL
