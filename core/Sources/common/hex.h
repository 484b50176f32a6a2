#pragma once
// Hexadecimal text to bytes: an optional "0x" prefix, digits paired from the
// end, a lone leading digit forming the first byte ("abc" -> 0A BC).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Sources/common/data_vector.h"
#include "zarn_core_export.h"

ZARN_CORE_API std::vector<uint8_t> convertHexToVec(const std::string& text);
ZARN_CORE_API zarn::core::DataVector convertHexToVecDV(const std::string& text);
ZARN_CORE_API std::vector<uint8_t> operator""_hexvec(const char* text);
ZARN_CORE_API std::vector<uint8_t> operator""_hexvec(const char* text, std::size_t length);
