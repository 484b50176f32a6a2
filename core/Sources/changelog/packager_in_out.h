#pragma once
// The in and out points of show packaging, made from marker directives.
// They carry a version target like caesuras and are never stored.
#include <cstdint>

#include "core/Sources/changelog/zarn_event.h"
#include "zarn_core_export.h"

namespace CL {

class ZARN_CORE_API PackagerInOut : public cmn::ZarnEvent {
public:
    PackagerInOut(uint32_t tick, uint32_t versionTarget);

    uint32_t abs_time() const override;
    void abs_time(uint32_t tick) { tick_ = tick; }
    uint32_t VersionTarget() const override;

private:
    uint32_t tick_ = 0;
    uint32_t versionTarget_ = 0;
};

}  // namespace CL
