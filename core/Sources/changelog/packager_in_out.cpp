/*
 * Hands the event interface a movable tick and a version target that is fixed at construction.
 */
#include "core/Sources/changelog/packager_in_out.h"

namespace CL {

PackagerInOut::PackagerInOut(uint32_t tick, uint32_t versionTarget) : tick_(tick), versionTarget_(versionTarget) {}

uint32_t PackagerInOut::abs_time() const { return tick_; }
uint32_t PackagerInOut::VersionTarget() const { return versionTarget_; }

}  // namespace CL
