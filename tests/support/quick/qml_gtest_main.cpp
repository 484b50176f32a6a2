// Main of the GoogleTest programs that load QML (see zarn_add_qml_gtest):
// one QApplication for the process, and a QML warning during a test fails it.
#include <gtest/gtest.h>

#include <QApplication>

#include "tests/support/quick/qml_test_environment.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    zarn::test::SetQuickTestEnvironmentDefaults();
    zarn::test::EnsureGuiApplication();
    zarn::test::InstallQmlWarningHandler([](const QString& message) {
        if (testing::UnitTest::GetInstance()->current_test_info() != nullptr) {
            ADD_FAILURE() << "QML warning: " << message.toStdString();
        }
    });
    return RUN_ALL_TESTS();
}
