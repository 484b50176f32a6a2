#pragma once
// Path helpers on plain strings.
#include <string>
#include <utility>

#include "kit_export.h"

namespace kit::path {

// (folder, last component).
KIT_API std::pair<std::string, std::string> split(const std::string& path);
KIT_API std::string Join(const std::string& folder, const std::string& name);
// File name without folder and extension, as std::filesystem::path::stem.
KIT_API std::string basename_no_ext(const std::string& path);
KIT_API std::string basename(const std::string& path);
// The extension with its dot, or "".
KIT_API std::string extension(const std::string& path);

// Joins a relative path that came from outside (a file, the network) under
// folder. Refuses absolute paths, "..", NUL and backslashes, and anything that
// would leave the folder, with kit::RuntimeError.
KIT_API std::string JoinInside(const std::string& folder, const std::string& relative);

}  // namespace kit::path
