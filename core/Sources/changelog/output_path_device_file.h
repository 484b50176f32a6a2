#pragma once
// The machine's own half of the output paths: which audio device each path
// of the show plays on, kept in "outputpathdevices.json" in the show folder
// as {"outputpaths":[{"id":...,"hwid":...},...]}, and the naming rule for new
// paths.
#include <string>
#include <vector>

#include "core/Sources/changelog/output_path.h"
#include "zarn_core_export.h"

namespace CL {

// The show folder's device file.
ZARN_CORE_API std::string DeviceFilePath(const std::string& showFolder);

// Paths by id, each with an empty name and the file's hwid as device id. A
// missing file, bad JSON or a bad entry throws std::runtime_error; a later
// entry with the same id replaces an earlier one.
ZARN_CORE_API CL::OutputPathMapT ReadDeviceFile(const std::string& path);

// The compact document for the paths (ids in byte order); written atomically.
ZARN_CORE_API std::string DeviceFileText(const CL::OutputPathMapT& paths);
ZARN_CORE_API void WriteDeviceFile(const std::string& path, const CL::OutputPathMapT& paths);

// The requested name, or, when it or a numbered form of it ("Stage 3") is
// taken, the name with a space and one more than the highest number taken.
ZARN_CORE_API std::string MakeUniquePathName(const std::string& requested, const std::vector<std::string>& existingNames);

}  // namespace CL
