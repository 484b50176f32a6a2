#pragma once
// Sharing one change-log file through the first web API.
#include <cstdint>
#include <string>

#include "core/Sources/common/data_vector.h"
#include "zarn_networking_http_export.h"

namespace zarn::networking {

// Reads the change-log file at `path`, sets its content version to
// major.minor, writes it again in the file version it was read with and sends
// it with SendChangelogByVersion on the service's first web API. True for a
// 200 reply; otherwise prints "result.code = " and "result.message = " lines
// (the status and the display message) and returns false. The change-log
// reader's and writer's exceptions, and the missing editor code's, reach the
// caller.
ZARN_NETWORKING_HTTP_API bool UploadChangelog(const zarn::core::DataVector& editorCode, const std::string& path,
                                              int major, int minor, const zarn::core::DataVector& accountHash,
                                              int32_t productType);

}  // namespace zarn::networking
