#include "core/Sources/changelog/out_point.h"

namespace CL {

OutPoint::OutPoint(uint32_t tick, uint32_t versionTarget) : PackagerInOut(tick, versionTarget) {}

uint8_t OutPoint::code() const { return evtCode; }

}  // namespace CL
