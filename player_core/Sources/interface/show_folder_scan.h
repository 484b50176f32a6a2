#pragma once
// What a show folder holds for the player facade: its change-log files by
// content version, its show-data file and its score file.
#include <map>
#include <string>

#include "core/Sources/changelog/zarn_version.h"
#include "zarn_player_core_export.h"

namespace zarn::facade {

struct ShowFolderFiles {
    // File name by the content version its name carries.
    std::map<cmn::ZARNVersion, std::string> changeLogs;
    std::string showData;
    std::string score;
};

// Lists the folder's files (not its sub-folders) in byte order of their
// names, so that of two change logs with one version, or of two ".showdata"
// or ".score" files, the one listed later wins (CL::OrderLogFileNames).
// Extensions compare exactly (".LOGDATA" is no change log). A change log
// whose name carries no version is skipped with a "WARNING: " line. A
// folder that cannot be listed throws std::filesystem::filesystem_error.
ZARN_PLAYER_CORE_API ShowFolderFiles ScanShowFolder(const std::string& folder);

}  // namespace zarn::facade
