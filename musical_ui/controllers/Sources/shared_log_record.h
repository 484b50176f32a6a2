#pragma once
// Which change-log files of a show folder the web service has confirmed as
// shared: "shared_change_logs.zarn" beside them, written only after the
// service accepted an upload. Whether Share has anything to do is read from
// it, not guessed from a version number, so a share cut off half-way still
// leaves Share offered after a restart.
#include <string>
#include <vector>

namespace zarn::qt {

inline constexpr const char* kSharedLogRecordName = "shared_change_logs.zarn";

// Whether the record beside `changeLogPath` lists the file. A missing or
// unreadable record lists nothing.
bool IsRecordedShared(const std::string& changeLogPath);
// Adds the files (paths in one folder) to the record of their folder,
// atomically. Throws std::runtime_error naming the record when it cannot be
// written; the old record then stays whole.
void RecordShared(const std::vector<std::string>& changeLogPaths);

}  // namespace zarn::qt
