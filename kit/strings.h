#pragma once
// Text helpers: number tests, ASCII case, joining, and the numeric ordering
// of song-number texts.
#include <string>
#include <vector>

#include "kit_export.h"

namespace kit {

// Optional sign then digits only.
KIT_API bool StringIsInteger(const std::string& text);
// An integer, or a decimal such as ".5", "3.", "2.5" or "1e3"; no blanks, inf or nan.
KIT_API bool StringIsFloat(const std::string& text);

KIT_API std::string to_lower(std::string text);
KIT_API std::string to_upper(std::string text);

KIT_API std::string JoinString(const std::vector<std::string>& parts, const std::string& separator);

// Strict weak ordering: runs of digits compare by value (leading zeros ignored,
// any length), every other byte compares as unsigned. "2" < "10", "02" == "2".
struct KIT_API NumericStringCompare {
    bool operator()(const std::string& a, const std::string& b) const;
    // <0, 0 or >0 like strcmp.
    static int Compare(const std::string& a, const std::string& b);
};

}  // namespace kit
