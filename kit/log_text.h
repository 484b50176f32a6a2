#pragma once
// Text for the log (standard error): bytes that came from outside (a
// datagram, a server reply, a file) could carry terminal control sequences
// or line breaks, so they are written escaped, one message a line.
#include <string>
#include <string_view>

#include "kit_export.h"

namespace kit {

// Printable ASCII (blank to '~') kept; every other byte, line breaks and
// UTF-8 included, as \xNN (upper-case hex).
KIT_API std::string EscapeForLog(std::string_view text);

}  // namespace kit
