#pragma once
// Refusals of values the change-log file cannot hold: its JSON form has no
// text for a float that is not finite, so such a value would make the next
// save fail and lose every edit since the last one.
#include <cmath>
#include <stdexcept>

#include "core/Sources/changelog/sfx_properties.h"

namespace CL::detail {

inline void RefuseNonFiniteValue(double value) {
    // A finite double may still overflow the float the event stores.
    if (!std::isfinite(value) || !std::isfinite(static_cast<float>(value))) {
        throw std::invalid_argument("The value must be a finite number.");
    }
}

inline void RefuseNonFiniteProperties(const SfxProperties& properties) {
    if (!std::isfinite(properties.volume()) || !std::isfinite(properties.reverb()) ||
        !std::isfinite(properties.pan())) {
        throw std::invalid_argument("Sound-effect volume, reverb and pan must be finite numbers.");
    }
}

}  // namespace CL::detail
