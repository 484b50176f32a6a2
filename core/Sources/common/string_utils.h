#pragma once
// Joining and splitting texts, and the leading number of a bar-number text.
#include <string>
#include <vector>

#include "zarn_core_export.h"

// The strings of [first, last) with the separator between neighbours.
template <typename Iterator>
std::string JoinStrings(Iterator first, Iterator last, const char* separator) {
    std::string out;
    for (Iterator it = first; it != last; ++it) {
        if (it != first) out += separator;
        out += *it;
    }
    return out;
}

// Splits at the separator; at most maxSplits pieces before the rest (-1 for
// no limit, 0 for the whole text). The rest is always the last element.
ZARN_CORE_API std::vector<std::string> SplitString(const std::string& text, const char& separator, int maxSplits);

// Blanks trimmed, then the leading decimal number; 0 when there is none.
ZARN_CORE_API int convertStringToInt(const std::string& text);
