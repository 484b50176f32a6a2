#pragma once
// The thread-exception log: worker threads and callbacks report what they
// caught here and end. Never throws.
#include <string>

#include "kit_export.h"

namespace kit {

// Records go to this file from now on; an empty path sends them to standard error.
KIT_API void SetThreadExceptionLogPath(const std::string& path);
// Appends one line: UTC time, thread name, file:line, what.
KIT_API void LogException(const std::string& what, const char* file, int line) noexcept;

}  // namespace kit
