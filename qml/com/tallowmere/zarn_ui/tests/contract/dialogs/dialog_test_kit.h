#pragma once
// What the dialog tests share: an engine set up like the program's, settings
// on a temporary INI file, and small helpers that reach a window's parts by
// object name and drive it with QTest.
#include <gtest/gtest.h>

#include <QObject>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "musical_ui/Sources/app_settings.h"

namespace zarn::test {

// Settings of the program over "general_settings.zarn" in a temporary folder.
class TemporarySettings {
public:
    QString Path() const { return dir_.filePath(QStringLiteral("general_settings.zarn")); }
    std::shared_ptr<AppSettings> Make() const {
        return std::make_shared<AppSettings>(std::make_unique<QSettings>(Path(), QSettings::IniFormat));
    }
    // The keys of the group "Dialogs" as the file holds them.
    QStringList DialogKeys() const;
    QStringList DialogValue(const QString& name) const;

private:
    QTemporaryDir dir_;
};

// Removes what a test left behind (windows its controllers scheduled for
// deletion) before the engine goes.
class DialogTest : public testing::Test {
protected:
    DialogTest();
    ~DialogTest() override;
    QQmlApplicationEngine engine;
};

// Deletes a window that belongs to the test (input dialogs leave theirs to
// their user) unless it is gone already.
class WindowGuard {
public:
    explicit WindowGuard(QObject* window) : window_(window) {}
    ~WindowGuard() { delete window_.data(); }
    WindowGuard(const WindowGuard&) = delete;
    WindowGuard& operator=(const WindowGuard&) = delete;

private:
    QPointer<QObject> window_;
};

QQuickWindow* AsWindow(QObject* object);
QQuickItem* Part(QObject* root, const char* objectName);
// Waits until the window is active, so keys reach it, and laid out.
bool WaitActive(QQuickWindow* window);
void ClickItem(QQuickItem* item);
void TickBox(QObject* root, const char* objectName);

// Records the signals it is connected to, in order, with whether the window
// was visible at the moment of each.
class SignalLog : public QObject {
    Q_OBJECT
public:
    explicit SignalLog(QWindow* window) : window_(window) {}
    // Connects the window's signal (normalised signature) to the log.
    void Watch(const char* signature);
    QStringList names;
    QList<bool> visibleAtSignal;

private slots:
    void Record();

private:
    QPointer<QWindow> window_;
};

}  // namespace zarn::test
