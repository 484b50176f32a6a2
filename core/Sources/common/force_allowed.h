#pragma once
// The filter that makes a show's customer and show names and its show-copy id
// safe as parts of downloaded file names.
#include <string>

#include "zarn_core_export.h"

namespace zarn {

// Byte by byte: lower-cased (C locale), a blank becomes '_', ASCII letters and
// digits and the characters "()-._" are kept, every other byte is dropped
// (non-ASCII bytes included). Unlike cmn::filter_filename it keeps '-'. The
// result holds no path separator; on its own it may still be "" or "..", so
// callers add an extension before using it as a file name.
ZARN_CORE_API std::string ForceAllowed(const std::string& text);

}  // namespace zarn
