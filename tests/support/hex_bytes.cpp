/*
 * Turns hex text into bytes or a string for tests, pairing digits and throwing
 * std::invalid_argument on a foreign character or an unpaired last digit.
 */
#include "tests/support/hex_bytes.h"

#include <stdexcept>

namespace zarn::test {
namespace {
int Nibble(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    throw std::invalid_argument(std::string("not a hex digit: ") + c);
}
}  // namespace

std::vector<uint8_t> HexToBytes(const std::string& hex) {
    std::vector<uint8_t> bytes;
    // Holds the first digit of a pair, or -1 between pairs. "5A" gives 5, then 5 * 16 + 10 = 90.
    int high = -1;
    for (char c : hex) {
        if (c == ' ' || c == '\n' || c == '\t') continue;
        const int value = Nibble(c);
        if (high < 0) {
            high = value;
        } else {
            bytes.push_back(static_cast<uint8_t>(high * 16 + value));
            high = -1;
        }
    }
    if (high >= 0) throw std::invalid_argument("odd number of hex digits");
    return bytes;
}

std::string HexToString(const std::string& hex) {
    const auto bytes = HexToBytes(hex);
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace zarn::test
