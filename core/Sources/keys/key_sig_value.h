#pragma once
// One key signature's display name and the pitch class of its tonic.
#include <cstdint>
#include <string>
#include <utility>

#include "zarn_core_export.h"

class ZARN_CORE_API KeySigValue {
public:
    KeySigValue() = default;
    KeySigValue(std::string name_, int16_t order_) : name(std::move(name_)), order(order_) {}

    std::string name;
    // 0 = C up to 11 = B.
    int16_t order = 0;
};
