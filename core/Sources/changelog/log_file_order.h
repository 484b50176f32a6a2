#pragma once
// Which change-log file of a show folder is the newest. Saving, sharing and
// the player's start all decide it here, so the file a save writes is the
// file the next start opens.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/Sources/changelog/zarn_version.h"
#include "zarn_core_export.h"

namespace CL {

inline constexpr const char* kLogFileExtension = ".logdata";

// The content version a change-log file name carries: the name ends in
// ".logdata" (exactly), and the text before it after its last "-" (the whole
// text without a "-") is "major.minor", each 1-5 decimal digits up to 65535.
// None for any other name.
ZARN_CORE_API std::optional<cmn::ZARNVersion> VersionOfLogFileName(const std::string& fileName);

struct ZARN_CORE_API LogFileOrder {
    // File name by version; of two names with one version, the later in byte
    // order. The last entry is the newest.
    std::map<cmn::ZARNVersion, std::string> byVersion;
    // ".logdata" names that carry no version, in byte order: they cannot be
    // placed, and whoever scans reports them.
    std::vector<std::string> unplaced;

    std::optional<cmn::ZARNVersion> NewestVersion() const;
    std::string NewestName() const;
};

// Orders the ".logdata" names among `names`; other names are left out.
ZARN_CORE_API LogFileOrder OrderLogFileNames(std::vector<std::string> names);

}  // namespace CL
