#pragma once
// Test fixtures written as hex: "5A 41 52 4E" -> the four bytes "ZARN".
// Blanks between bytes are ignored; anything else that is no hex digit throws.
#include <cstdint>
#include <string>
#include <vector>

namespace zarn::test {

std::vector<uint8_t> HexToBytes(const std::string& hex);
std::string HexToString(const std::string& hex);

}  // namespace zarn::test
