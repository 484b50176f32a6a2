#pragma once
// Saves a change log into a temporary folder and makes that file the
// process's active change log, as loading a show does. The file is read back
// through the file form, so the active log carries ids on every event and the
// default peers. Nothing can uninstall an active change log: it stays active
// after the scope ends, only the folder is removed.
#include <string>

#include "core/Sources/changelog/change_log.h"
#include "tests/support/temp_dir.h"

namespace zarn::test {

class ActiveChangeLogScope {
public:
    explicit ActiveChangeLogScope(const CL::ChangeLog& log);
    ActiveChangeLogScope(const ActiveChangeLogScope&) = delete;
    ActiveChangeLogScope& operator=(const ActiveChangeLogScope&) = delete;

    // The file the active change log was read from.
    const std::string& path() const { return path_; }
    const TempDir& folder() const { return folder_; }

private:
    TempDir folder_;
    std::string path_;
};

}  // namespace zarn::test
