/*
 * Converts hexadecimal text to bytes, filling the result from its last byte backwards; the other
 * functions all build on the first.
 */
#include "core/Sources/common/hex.h"

#include "core/Sources/common/number_parse.h"

std::vector<uint8_t> convertHexToVec(const std::string& text) {
    size_t start = 0;
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) start = 2;
    const size_t digits = text.size() - start;
    std::vector<uint8_t> bytes((digits + 1) / 2);
    size_t end = text.size();
    for (size_t i = bytes.size(); i-- > 0;) {
        // For "0xabc" the two bytes come from "bc" and then the lone "a", giving 0A BC.
        const size_t first = end - start >= 2 ? end - 2 : start;
        const long value = cmn::ParseLeadingLong(text.substr(first, end - first), 16);
        bytes[i] = static_cast<uint8_t>(value & 0xFF);
        end = first;
    }
    return bytes;
}

zarn::core::DataVector convertHexToVecDV(const std::string& text) {
    const auto bytes = convertHexToVec(text);
    return zarn::core::DataVector(bytes.data(), bytes.size());
}

// A numeric literal arrives here as its source spelling, so it may be longer than any integer type
// holds.
std::vector<uint8_t> operator""_hexvec(const char* text) { return convertHexToVec(text); }

std::vector<uint8_t> operator""_hexvec(const char* text, std::size_t length) {
    return convertHexToVec(std::string(text, length));
}
