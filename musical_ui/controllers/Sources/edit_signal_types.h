#pragma once
// The integer names the edit controllers' signal and slot signatures use, so
// that connections made by signature strings read the same everywhere.
#include <cstdint>

namespace zarn::qt {

using UInt8 = std::uint8_t;
using UInt32 = std::uint32_t;

}  // namespace zarn::qt
