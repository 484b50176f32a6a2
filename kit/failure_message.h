#pragma once
// The text of an error raised when a system call fails: where it failed,
// which call, and the system's own description when there is one.
#include <string>

#include "kit_export.h"

namespace kit {

// "<file> line <line>: <label> failed." or, with an error text,
// "<file> line <line>: <label> failed: <error text>." The file is reduced to
// its base name.
KIT_API std::string CreateFailureMessage(const std::string& sourceFile, int line, const std::string& label,
                                         const std::string& errorText);

}  // namespace kit
