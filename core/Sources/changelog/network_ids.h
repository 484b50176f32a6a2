#pragma once
// The rule that hands out network ids: a new destination, made by the
// operator or added by the loader, never takes an id that another
// destination or a cue still holds, so a cue never reaches a destination it
// was not meant for.
#include <cstddef>
#include <set>
#include <string>

#include "zarn_core_export.h"

namespace CL {

// "NETWORK<n>" for the smallest n, counting up from `from`, that is not
// among `taken`.
ZARN_CORE_API std::string NextFreeNetworkId(std::size_t from, const std::set<std::string>& taken);

}  // namespace CL
