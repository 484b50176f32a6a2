#include "kit/strings.h"

#include <algorithm>
#include <cctype>

namespace kit {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Index past the digits starting at i.
size_t SkipDigits(const std::string& text, size_t i) {
    while (i < text.size() && IsDigit(text[i])) ++i;
    return i;
}

}  // namespace

bool StringIsInteger(const std::string& text) {
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const size_t end = SkipDigits(text, i);
    return end > i && end == text.size();
}

bool StringIsFloat(const std::string& text) {
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const size_t intEnd = SkipDigits(text, i);
    size_t digits = intEnd - i;
    i = intEnd;
    if (i < text.size() && text[i] == '.') {
        const size_t fracEnd = SkipDigits(text, i + 1);
        digits += fracEnd - (i + 1);
        i = fracEnd;
    }
    if (digits == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        const size_t expEnd = SkipDigits(text, i);
        if (expEnd == i) return false;
        i = expEnd;
    }
    return i == text.size();
}

std::string to_lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

std::string to_upper(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

std::string JoinString(const std::vector<std::string>& parts, const std::string& separator) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += separator;
        out += parts[i];
    }
    return out;
}

int NumericStringCompare::Compare(const std::string& a, const std::string& b) {
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            const size_t aEnd = SkipDigits(a, i);
            const size_t bEnd = SkipDigits(b, j);
            while (i + 1 < aEnd && a[i] == '0') ++i;
            while (j + 1 < bEnd && b[j] == '0') ++j;
            const size_t aLen = aEnd - i;
            const size_t bLen = bEnd - j;
            if (aLen != bLen) return aLen < bLen ? -1 : 1;
            const int cmp = a.compare(i, aLen, b, j, bLen);
            if (cmp != 0) return cmp < 0 ? -1 : 1;
            i = aEnd;
            j = bEnd;
            continue;
        }
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[j]);
        if (ca != cb) return ca < cb ? -1 : 1;
        ++i;
        ++j;
    }
    const bool aDone = i >= a.size();
    const bool bDone = j >= b.size();
    if (aDone && bDone) return 0;
    return aDone ? -1 : 1;
}

bool NumericStringCompare::operator()(const std::string& a, const std::string& b) const {
    return Compare(a, b) < 0;
}

}  // namespace kit
