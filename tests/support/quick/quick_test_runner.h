#pragma once
// What tells the Qt Quick Test runners apart. The runners share one compiled
// main (Qt's headers take seconds to compile); each runner defines these two
// in a file zarn_add_quick_test writes for it.

namespace zarn::test {

// The runner's name, as Qt Quick Test prints it.
extern const char* const kQuickTestName;
// The folder of the runner's tst_*.qml documents.
extern const char* const kQuickTestDir;

}  // namespace zarn::test
