#pragma once
// Whole-file reading and writing, folders and modification times.
#include <cstdint>
#include <exception>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "kit/exceptions.h"
#include "zarn_core_export.h"

namespace zarn {

// A file that could not be written. The text names the file and the system's
// reason ("<path>: cannot be written (No space left on device)"), so a caller
// can show it as it is; error() is that reason's errno (0 when the system gave
// none), so a caller can say what to do about it.
class ZARN_CORE_API FileWriteError : public kit::IoError {
public:
    FileWriteError(const std::string& path, const std::string& message, int error);
    ~FileWriteError() override;
    const std::string& path() const { return path_; }
    int error() const { return error_; }

private:
    std::string path_;
    int error_;
};

// The file's bytes; empty when it cannot be opened (callers probe optional
// files this way). A read error after opening throws kit::IoError.
ZARN_CORE_API std::vector<uint8_t> ReadBinaryFile(const std::string& path);
// Writes a temporary file beside the target and renames it over the target,
// so a failed write leaves the old file whole. Cannot open: FileWriteError
// "Failed to open file for write."; failed write, flush, sync, close or rename, or a
// target that is there but not a regular file: FileWriteError naming the path
// and the reason.
ZARN_CORE_API void WriteBinaryFile(const std::vector<uint8_t>& bytes, const std::string& path);
// "<path> is a folder, not a file." when a folder stands where a file should
// be; empty otherwise.
ZARN_CORE_API std::string FolderNotFileText(const std::string& path);
// What to tell an operator whose settings file could not be written: a folder
// in its place is named as such (FolderNotFileText), anything else is
// "<path> is not writable.".
ZARN_CORE_API std::string NotWritableText(const std::string& path);
// Why the file at `path` did not read: a folder in its place as
// FolderNotFileText says it, anything else in the error's own words. A folder
// opens for reading here and fails only at the first read, and the library's
// words for that ("basic_filebuf::underflow error reading the file: Is a
// directory") tell an operator nothing.
ZARN_CORE_API std::string ReadFailureText(const std::string& path, const std::exception& error);
// Lets `write` fill a temporary file beside the target, then flushes, syncs
// to disk, closes and renames it over the target (and syncs the folder), so the target is either the old file or the
// whole new one. A failed open, write, flush, close or rename throws
// FileWriteError naming the path and the system's reason, also when `write`
// gave up because the file refused its bytes; any other exception from
// `write` passes on as it is. A target that is there but not a regular file (a
// folder, a device, a FIFO) is refused before anything is written. Either way
// the temporary file is removed.
ZARN_CORE_API void WriteFileAtomically(const std::string& path, const std::function<void(std::ostream&)>& write);
ZARN_CORE_API void MakeDirectoryIfNeeded(const std::string& path);
// Seconds since 1970-01-01 UTC, truncated to 32 bits; 0 when it cannot be queried.
ZARN_CORE_API uint32_t GetFileLastModifiedTime(const std::string& path);

}  // namespace zarn
