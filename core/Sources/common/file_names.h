#pragma once
// Rules for the free texts (show and customer names) that become parts of
// file names.
#include <string>

#include "zarn_core_export.h"

namespace cmn {

// Blanks and hyphens become "_", letters are lower-cased, and everything but
// "(", ")", ".", "_", 0-9 and a-z is dropped, so the result holds no path
// separator. On its own it may still be "" or "..": file names add an
// extension to it. A text without allowed characters gives "".
ZARN_CORE_API std::string filter_filename(const std::string& text);

}  // namespace cmn
