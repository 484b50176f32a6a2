#include "tests/support/quick/qml_test_environment.h"

#include <QApplication>
#include <QQmlEngine>
#include <QRegularExpression>
#include <mutex>
#include <vector>

namespace zarn::test {
namespace {

std::mutex handlerMutex;
std::function<void(const QString&)> warningSink;
std::vector<QStringList*> allowed;
QtMessageHandler previousHandler = nullptr;

bool IsAllowed(const QString& message) {
    for (const QStringList* fragments : allowed) {
        for (const QString& fragment : *fragments) {
            if (message.contains(fragment)) return true;
        }
    }
    return false;
}

void Handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (previousHandler) previousHandler(type, context, message);
    if (!IsQmlWarning(type, context.category, message)) return;
    std::function<void(const QString&)> sink;
    {
        std::lock_guard lock(handlerMutex);
        if (IsAllowed(message)) return;
        sink = warningSink;
    }
    if (sink) sink(message);
}

void SetDefault(const char* name, const char* value) {
    if (qEnvironmentVariableIsEmpty(name)) qputenv(name, value);
}

}  // namespace

void SetQuickTestEnvironmentDefaults() {
    SetDefault("QT_QPA_PLATFORM", "offscreen");
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen") SetDefault("QT_QUICK_BACKEND", "software");
    SetDefault("QT_QUICK_CONTROLS_STYLE", "Basic");
}

QApplication& EnsureGuiApplication() {
    static int argc = 1;
    static char name[] = "zarn_gui_test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        SetQuickTestEnvironmentDefaults();
        new QApplication(argc, argv);  // lives until the process ends
    }
    return *qobject_cast<QApplication*>(QCoreApplication::instance());
}

void AddProgramImportPath(QQmlEngine& engine) { engine.addImportPath(QStringLiteral("qrc:/qt/qml")); }

bool IsQmlWarning(int msgType, const char* category, const QString& message) {
    if (msgType == QtDebugMsg || msgType == QtInfoMsg) return false;
    const QString cat = QString::fromLatin1(category ? category : "");
    if (cat == "qml" || cat == "js" || cat.startsWith("qt.qml")) return true;
    static const QRegularExpression qmlText(QStringLiteral(R"(\.qml\b|QQml|qrc:/|QtQuick)"));
    return qmlText.match(message).hasMatch();
}

void InstallQmlWarningHandler(std::function<void(const QString&)> onWarning) {
    std::lock_guard lock(handlerMutex);
    warningSink = std::move(onWarning);
    QtMessageHandler old = qInstallMessageHandler(Handle);
    if (old != Handle) previousHandler = old;
}

AllowQtWarnings::AllowQtWarnings(QStringList fragments) : fragments_(std::move(fragments)) {
    std::lock_guard lock(handlerMutex);
    allowed.push_back(&fragments_);
}

AllowQtWarnings::~AllowQtWarnings() {
    std::lock_guard lock(handlerMutex);
    std::erase(allowed, &fragments_);
}

}  // namespace zarn::test
