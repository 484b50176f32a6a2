#include "core/Sources/changelog/caesura_version_target.h"

#include <atomic>

namespace CL {
namespace {
// Constant-initialised, so they hold their values before any initialiser runs.
std::atomic<uint32_t> selectedTarget{0};
std::atomic<uint32_t> ignoredTarget{3};
}  // namespace

void SetCaesuraVersionTarget(uint32_t target) {
    const uint32_t ignored = target == 1 ? 2 : target == 2 ? 1 : 3;
    selectedTarget.store(target, std::memory_order_relaxed);
    ignoredTarget.store(ignored, std::memory_order_relaxed);
}

uint32_t GetCaesuraVersionTarget() { return selectedTarget.load(std::memory_order_relaxed); }
uint32_t GetCaesuraIgnoredVersionTarget() { return ignoredTarget.load(std::memory_order_relaxed); }

}  // namespace CL
