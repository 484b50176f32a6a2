#pragma once
// Leading-number conversions with the standard library's rules (leading
// blanks and a sign accepted, stop at the first non-digit) and the exact
// error texts that stored messages and callers expect.
#include <string>

#include "zarn_core_export.h"

namespace cmn {

// Like std::stoi: std::invalid_argument "invalid stoi argument" when no
// number leads, std::out_of_range "stoi argument out of range" past int.
ZARN_CORE_API int ParseLeadingInt(const std::string& text);
// Like std::stol in the given base: "invalid stol argument" /
// "stol argument out of range".
ZARN_CORE_API long ParseLeadingLong(const std::string& text, int base);

}  // namespace cmn
