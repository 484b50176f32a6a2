#pragma once
// Traces of operating-system calls that are made often (one per MIDI clock,
// for instance): each attempt and success is written only when its label has
// been switched on, so the hot paths cost one atomic read while tracing is off.
#include <string>
#include <string_view>

#include "kit_export.h"

namespace kit {

// One kind of trace line, taking the label of the call.
using LogFunction = void (*)(std::string_view label);

// Writes "attempt <label>" through kit::CoutBuffer.
KIT_API void LogAttempt(std::string_view label);
// Writes "success <label>" through kit::CoutBuffer.
KIT_API void LogSuccess(std::string_view label);

// Calls the function with the label when tracing is on for the label.
KIT_API void LogFilter(LogFunction log, std::string_view label);

// Switches tracing of one label on or off; all labels start off.
KIT_API void SetLogFilterEnabled(const std::string& label, bool enabled);
// Whether LogFilter passes the label on.
KIT_API bool LogFilterEnabled(std::string_view label);

}  // namespace kit
