#pragma once
// Show folders written in code: the show-data file and change-log files a
// player reads from the folder it is given.
//
//   zarn::test::TempDir show;
//   zarn::test::WriteShowDataFile(show.path(), "Show.showdata", BuildShow("Show", {...}));
//   zarn::test::WriteChangeLogFile(show.path(), "Show-1.0.logdata", ChangeLogBuilder("Show")...Build());
#include <filesystem>
#include <string>

#include "core/Sources/changelog/change_log.h"
#include "core/Sources/showdata/show_data.h"

namespace zarn::test {

// Each writes the file (the show data at its latest version, the change log
// as a save would) and returns its path.
std::string WriteShowDataFile(const std::filesystem::path& folder, const std::string& name,
                              const zarn_midi::ShowData& show);
std::string WriteChangeLogFile(const std::filesystem::path& folder, const std::string& name, const CL::ChangeLog& log);

}  // namespace zarn::test
