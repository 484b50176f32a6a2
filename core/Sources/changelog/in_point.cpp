#include "core/Sources/changelog/in_point.h"

namespace CL {

InPoint::InPoint(uint32_t tick, uint32_t versionTarget) : PackagerInOut(tick, versionTarget) {}

uint8_t InPoint::code() const { return evtCode; }

}  // namespace CL
