#pragma once
// The calling thread's call stack as text, for console reports of calls made
// in the wrong state.
#include <ostream>
#include <string>
#include <vector>

#include "kit_export.h"

namespace kit {

// Up to depth frames of the caller's stack, innermost first, each a
// demangled function name (or the module and address when the name is not
// known). The frames of this function are left out.
KIT_API std::vector<std::string> GetStackTrace(unsigned depth);

// Writes the frames as "  #<n> <frame>" lines through kit::CoutBuffer.
KIT_API void PrintStackTrace(unsigned depth);
KIT_API void PrintStackTrace(unsigned depth, std::ostream& target);

}  // namespace kit
