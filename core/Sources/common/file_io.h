#pragma once
// Whole-file reading and writing, folders and modification times.
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "zarn_core_export.h"

namespace zarn {

// The file's bytes; empty when it cannot be opened (callers probe optional
// files this way). A read error after opening throws kit::IoError.
ZARN_CORE_API std::vector<uint8_t> ReadBinaryFile(const std::string& path);
// Writes a temporary file beside the target and renames it over the target,
// so a failed write leaves the old file whole. Cannot open: kit::IoError
// "Failed to open file for write."; failed write, flush, close or rename:
// kit::IoError "<path>: write failed".
ZARN_CORE_API void WriteBinaryFile(const std::vector<uint8_t>& bytes, const std::string& path);
// Lets `write` fill a temporary file beside the target, then flushes, closes
// and renames it over the target, so the target is either the old file or the
// whole new one. A failed open, write, flush, close or rename throws
// kit::IoError naming the path; an exception from `write` passes on as it is.
// Either way the temporary file is removed.
ZARN_CORE_API void WriteFileAtomically(const std::string& path, const std::function<void(std::ostream&)>& write);
ZARN_CORE_API void MakeDirectoryIfNeeded(const std::string& path);
// Seconds since 1970-01-01 UTC, truncated to 32 bits; 0 when it cannot be queried.
ZARN_CORE_API uint32_t GetFileLastModifiedTime(const std::string& path);

}  // namespace zarn
