#pragma once
// The one-byte command codes of the cast protocol and their names.
#include <cstdint>
#include <string>

#include "networking/Sources/bimap.h"
#include "zarn_networking_export.h"

namespace zarn::networking {

using CommandTable = BiMap<uint8_t, std::string>;

// Built once, never changed.
ZARN_NETWORKING_API const CommandTable& Commands();

}  // namespace zarn::networking
