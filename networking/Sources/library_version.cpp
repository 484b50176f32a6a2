// The cast client library; its areas add their sources beside this file.
#include "zarn_networking_export.h"

namespace zarn::networking {
ZARN_NETWORKING_API const char* LibraryName() { return "zarn_networking"; }
}  // namespace zarn::networking
