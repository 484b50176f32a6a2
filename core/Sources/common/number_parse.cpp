#include "core/Sources/common/number_parse.h"

#include <cctype>
#include <limits>
#include <stdexcept>

namespace cmn {
namespace {

int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return 99;
}

template <typename T>
T ParseLeading(const std::string& text, int base, const char* name) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i >= text.size() || DigitValue(text[i]) >= base) {
        throw std::invalid_argument(std::string("invalid ") + name + " argument");
    }
    // Accumulate the magnitude in a wider type and check the range at each step.
    const long long limit = negative ? -static_cast<long long>(std::numeric_limits<T>::min())
                                     : static_cast<long long>(std::numeric_limits<T>::max());
    long long magnitude = 0;
    for (; i < text.size() && DigitValue(text[i]) < base; ++i) {
        magnitude = magnitude * base + DigitValue(text[i]);
        if (magnitude > limit) throw std::out_of_range(std::string(name) + " argument out of range");
    }
    return static_cast<T>(negative ? -magnitude : magnitude);
}

}  // namespace

int ParseLeadingInt(const std::string& text) { return ParseLeading<int>(text, 10, "stoi"); }

// The values parsed here are small (hex pairs, numbers in texts), so a
// 32-bit range, as on the platform the files come from, is the honest limit.
long ParseLeadingLong(const std::string& text, int base) {
    return ParseLeading<int>(text, base, "stol");
}

}  // namespace cmn
