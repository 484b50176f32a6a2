// The sound-effect library; its areas add their sources beside this file.
#include "sfx_export.h"

namespace zarn::sfx {
SFX_API const char* LibraryName() { return "sfx"; }
}  // namespace zarn::sfx
