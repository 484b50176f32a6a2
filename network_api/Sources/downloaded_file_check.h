#pragma once
// What the service lists about a file, to check a fetched copy against
// before it replaces anything.
#include <cstdint>
#include <string>

#include "zarn_networking_http_export.h"

namespace zarn_download {

struct ExpectedFile {
    int64_t size = 0;           // checked when above 0
    std::string checksum;       // hex digits in any letter case; checked when not empty
    std::string checksum_type;  // "SHA-256", "SHA-1" or "MD5", in any letter case, '-' optional
};

// Empty when the file at `path` has the listed size and checksum; otherwise
// why not, naming the file as `label`. A checksum of an unknown type is
// reported on standard error and accepted.
ZARN_NETWORKING_HTTP_API std::string CheckDownloadedFile(const std::string& path, const ExpectedFile& expected,
                                                         const std::string& label);

}  // namespace zarn_download
