#pragma once
// The tick where packaging ends.
#include <cstdint>

#include "core/Sources/changelog/packager_in_out.h"
#include "zarn_core_export.h"

namespace CL {

class ZARN_CORE_API OutPoint : public PackagerInOut {
public:
    static constexpr uint8_t evtCode = 'P';

    OutPoint(uint32_t tick, uint32_t versionTarget);

    uint8_t code() const override;
};

}  // namespace CL
