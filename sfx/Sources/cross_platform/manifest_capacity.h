#pragma once
// The count in a stock manifest's metadata only sizes a list up front. It is
// a hint: bounded by the entries really there, so a negative or huge count
// can neither fail a load nor allocate without bound. Internal to the library.
#include <cstddef>

#include "kit/rapidjson.h"

namespace zarn::sfx {

// The integer metadata[key] clamped to [1, entries]; entries when absent or
// not an integer.
size_t ManifestCapacity(const rapidjson::Value& metadata, const char* key, size_t entries);

}  // namespace zarn::sfx
