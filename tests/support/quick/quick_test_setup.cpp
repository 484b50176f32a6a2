#include "tests/support/quick/quick_test_setup.h"

#include "tests/support/quick/qml_test_environment.h"

namespace zarn::test {

void QuickTestSetup::qmlEngineAvailable(QQmlEngine* engine) { AddProgramImportPath(*engine); }

}  // namespace zarn::test
