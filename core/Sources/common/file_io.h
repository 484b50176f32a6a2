#pragma once
// Whole-file reading and writing, folders and modification times.
#include <cstdint>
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
ZARN_CORE_API void MakeDirectoryIfNeeded(const std::string& path);
// Seconds since 1970-01-01 UTC, truncated to 32 bits; 0 when it cannot be queried.
ZARN_CORE_API uint32_t GetFileLastModifiedTime(const std::string& path);

}  // namespace zarn
