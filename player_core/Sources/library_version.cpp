// The player core library; its areas add their sources beside this file.
#include "zarn_player_core_export.h"

namespace zarn {
ZARN_PLAYER_CORE_API const char* PlayerCoreLibraryName() { return "zarn_player_core"; }
}  // namespace zarn
