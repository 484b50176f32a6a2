#pragma once
// What every GUI test process shares: the Qt Quick environment of the tests,
// the one application object, and a guard that turns QML warnings into test
// failures.
#include <QString>
#include <QStringList>
#include <functional>

class QApplication;
class QQmlEngine;

namespace zarn::test {

// Offscreen platform, software renderer and the Basic style, unless the
// environment already names others (screenshot runs under Xvfb do).
void SetQuickTestEnvironmentDefaults();

// The process's QApplication (widgets too: Qt.labs.platform dialogs fall back
// to them), made on first use.
QApplication& EnsureGuiApplication();

// The engine set-up of the program: the static modules under qrc:/qt/qml.
void AddProgramImportPath(QQmlEngine& engine);

// True for messages of the QML engine and of scripts: errors of documents,
// bindings, console.warn.
bool IsQmlWarning(int msgType, const char* category, const QString& message);

// Installs the process's message handler: every message still reaches the
// console; QML warnings go to `onWarning` unless an AllowQtWarnings scope
// matches them.
void InstallQmlWarningHandler(std::function<void(const QString&)> onWarning);

// While alive, warnings that contain one of the texts are expected.
class AllowQtWarnings {
public:
    explicit AllowQtWarnings(QStringList fragments);
    ~AllowQtWarnings();
    AllowQtWarnings(const AllowQtWarnings&) = delete;
    AllowQtWarnings& operator=(const AllowQtWarnings&) = delete;

private:
    QStringList fragments_;
};

}  // namespace zarn::test
