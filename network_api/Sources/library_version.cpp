// The web API client library; its areas add their sources beside this file.
#include "zarn_networking_http_export.h"

namespace zarn_download {
ZARN_NETWORKING_HTTP_API const char* LibraryName() { return "zarn_networking_http"; }
}  // namespace zarn_download
