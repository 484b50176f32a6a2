#pragma once
#include <string>

#include "zarn_core_export.h"

namespace cmn {

// A copy without leading and trailing blanks (the space character only, not
// tabs); an empty or all-blank text gives "".
ZARN_CORE_API std::string trim_spaces(const std::string& text);

}  // namespace cmn
