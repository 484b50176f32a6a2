/*
 * Saves a copy, since the given log is const, and loads the active log from the path Save
 * returned.
 */
#include "tests/support/changelogs/active_change_log_scope.h"

#include "core/Sources/changelog/active_change_log.h"

namespace zarn::test {

ActiveChangeLogScope::ActiveChangeLogScope(const CL::ChangeLog& log) {
    CL::ChangeLog copy(log);
    path_ = copy.Save(folder_.path().string());
    CreateChangeLog(path_);
}

}  // namespace zarn::test
