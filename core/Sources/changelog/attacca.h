#pragma once
// Names of the three ways a song leads into the next one.
#include <map>
#include <string>

#include "zarn_core_export.h"

namespace attacca {

// 0 "Play", 1 "Attacca", 2 "Skip"; built when the library loads, never changed.
ZARN_CORE_API extern const std::map<unsigned char, std::string> names;

ZARN_CORE_API std::map<unsigned char, std::string> create_names();

}  // namespace attacca
