#pragma once
// The one value the engine reads from the program's settings file
// "general_settings.zarn" (INI) in the data folder: the output device id.
#include <string>

#include "zarn_kestrun2_export.h"

namespace zarn {

inline constexpr const char* kGeneralSettingsFileName = "general_settings.zarn";

// The top-level `defaultOutputDeviceString`; empty when the file or the key
// is missing or unreadable.
ZARN_KESTRUN2_API std::string ReadDefaultOutputDevice(const std::string& dataFolder);

}  // namespace zarn
