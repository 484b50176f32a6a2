#pragma once
// File names that the web service suggests become path components of the
// show folder; only a single plain component is accepted.
#include <string>

#include "zarn_networking_http_export.h"

namespace zarn::networking {

// Not empty, not "." or "..", no "/", "\" or NUL.
ZARN_NETWORKING_HTTP_API bool IsSingleFileName(const std::string& name);
// Throws std::runtime_error `Unsafe file name from the service: "<name>"`
// unless IsSingleFileName; control bytes are shown as \xNN.
ZARN_NETWORKING_HTTP_API void RequireServiceFileName(const std::string& name);

}  // namespace zarn::networking
