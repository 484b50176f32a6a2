// Main of every Qt Quick Test runner (see zarn_add_quick_test): runs the
// tst_*.qml files of the runner's folder (kQuickTestDir). A QML warning
// outside a test function (while a document loads) fails the run too.
#include <QApplication>
#include <QtQuickTest>
#include <atomic>
#include <cstdio>

#include "tests/support/quick/qml_test_environment.h"
#include "tests/support/quick/quick_test_runner.h"
#include "tests/support/quick/quick_test_setup.h"

int main(int argc, char** argv) {
    zarn::test::SetQuickTestEnvironmentDefaults();
    QApplication app(argc, argv);
    static std::atomic<int> warnings{0};
    zarn::test::InstallQmlWarningHandler([](const QString& message) {
        ++warnings;
        std::fprintf(stderr, "FAIL! QML warning: %s\n", qPrintable(message));
    });
    zarn::test::QuickTestSetup setup;
    const int failures = quick_test_main_with_setup(argc, argv, zarn::test::kQuickTestName, zarn::test::kQuickTestDir, &setup);
    return failures != 0 || warnings != 0 ? 1 : 0;
}
