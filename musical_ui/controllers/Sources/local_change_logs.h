#pragma once
// The change-log files of a show folder: "<...>-<major>.<minor>.logdata",
// the content version between the name's last "-" and ".logdata". Which one
// is newest is the rule the player's start-up uses too (CL::OrderLogFileNames),
// so a save writes the file the next start opens. Versions are compared as
// numbers of up to 65535 each, never as text, so "1.2" is not found in
// "-11.2.logdata" and 3.10 is newer than 3.9.
#include <optional>
#include <string>
#include <vector>

#include "core/Sources/changelog/log_file_order.h"
#include "core/Sources/changelog/zarn_version.h"

namespace zarn::qt {

using CL::kLogFileExtension;
using CL::VersionOfLogFileName;

// The names of the folder's files (not its sub-folders) ending in ".logdata",
// in folder order. A folder that cannot be read (gone, no folder, not
// readable) throws std::runtime_error "The show folder "<folder>" cannot be
// read: <why>.".
std::vector<std::string> LocalLogFileNames(const std::string& folder);
// The folder's change logs in the order the player takes them; the names
// that carry no version are written to standard error, one line each.
CL::LogFileOrder OrderLocalLogs(const std::string& folder);
// The greatest version among the file names; none without one.
std::optional<cmn::ZARNVersion> NewestLocalLogVersion(const std::string& folder);
// The newest file; empty when there is none.
std::string FindNewestLocalLog(const std::string& folder);
// The first file of exactly that version; empty when there is none.
std::string FindLocalLogOfVersion(const std::string& folder, const cmn::ZARNVersion& version);

// Fetches a change log the service offers into the show folder under its
// recommended name: downloaded beside it under a temporary name, read as a
// change log, and only then renamed into place, so a failed or unreadable
// download leaves the folder as it was. The name must be one file name
// ending in ".logdata" (std::runtime_error "Unsafe file name from the
// service: ..." otherwise). Returns the file name, or empty after a failure
// (reported on standard error, and in the operator's words in `failure`
// when given).
std::string FetchServerChangeLog(const std::string& link, const std::string& showFolder,
                                 const std::string& recommendedFilename, std::string* failure = nullptr);

}  // namespace zarn::qt
