#pragma once
// What every screenshot program on the demo show opens with: a temporary
// home holding the demo show, the application, the product and the QML
// engine, then the main window on that show.
#include <QApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <memory>

#include "kestrun2/Sources/kestrun_player_factory.h"
#include "musical_ui/controllers/Sources/musical_main_controller.h"
#include "musical_ui/screenshots/screenshot_home.h"

namespace zarn::test {

class DemoShowSession {
public:
    // The first thing in main(): the home must be in place before the
    // application object. `argc` must outlive the session, as QApplication's.
    DemoShowSession(int& argc, char** argv);
    ~DemoShowSession();

    // Whatever the program adds to the show's folder or the product's
    // settings goes in before OpenMainWindow().
    zarn::qt::KestrunPlayerFactory& product() { return product_; }
    QQmlApplicationEngine& engine() { return engine_; }

    // Builds the main window on the demo show; it stays open until the
    // session ends, and goes before the engine and the product it uses.
    zarn::qt::MusicalMainController& OpenMainWindow();
    QQuickWindow* MainWindow() const;
    // The open main window's controller; null before OpenMainWindow().
    zarn::qt::MusicalMainController* Controller() const { return controller_.get(); }
    // OpenMainWindow() for the programs that play: the main window, or null
    // after a line on stderr when it or its player is missing.
    QQuickWindow* OpenMainWindowWithPlayer();

    // The window of the main window's edit tool `code`, if it is shown.
    QQuickWindow* VisibleToolWindow(unsigned char code) const;
    // Presses an edit button of the open main window as its QML does, with
    // the playhead at `tick`, and returns the tool window `code` it shows;
    // null after a line on stderr when there is no such button or window.
    QQuickWindow* PressEditButton(const char* button, int tick, unsigned char code);

private:
    ScreenshotHome home_;
    QApplication app_;
    zarn::qt::KestrunPlayerFactory product_;
    QQmlApplicationEngine engine_;
    std::unique_ptr<zarn::qt::MusicalMainController> controller_;
};

}  // namespace zarn::test
