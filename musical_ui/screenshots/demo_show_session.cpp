/*
 * Holds one application, QML engine and demo show for a screenshot program, and opens the real
 * main window on them. The demo show is written at construction, before a main window can be
 * built. A tool window is reached by invoking a button's signal on the main window's QML object
 * and then asking the controller for the tool of that code. Failures come back as null, with the
 * program's name on standard error where a step is reported.
 */
#include "musical_ui/screenshots/demo_show_session.h"

#include <cstdio>

#include "musical_ui/controllers/Sources/edit_tool_controller.h"
#include "zarn_paths/paths.h"

namespace zarn::test {

DemoShowSession::DemoShowSession(int& argc, char** argv) : app_(argc, argv) {
    home_.WriteDemoShow(product_);
    // Where the QML modules linked into the program are found.
    engine_.addImportPath(QStringLiteral("qrc:/qt/qml"));
}

DemoShowSession::~DemoShowSession() {
    // The main window closes while the folders still point into the home.
    controller_.reset();
    zarn::paths::SetBasePathsForTesting(QString(), QString());
}

// The reference holds until the next call, which replaces the controller, or the session's end.
zarn::qt::MusicalMainController& DemoShowSession::OpenMainWindow() {
    controller_ = std::make_unique<zarn::qt::MusicalMainController>(&engine_, &product_);
    return *controller_;
}

QQuickWindow* DemoShowSession::MainWindow() const { return WindowOf(controller_.get()); }

QQuickWindow* DemoShowSession::VisibleToolWindow(unsigned char code) const {
    QQuickWindow* window = controller_ ? WindowOf(controller_->GetEditTool(code)) : nullptr;
    return window && window->isVisible() ? window : nullptr;
}

QQuickWindow* DemoShowSession::OpenMainWindowWithPlayer() {
    QQuickWindow* window = WindowOf(&OpenMainWindow());
    if (!window || !controller_->GetPlayer()) {
        std::fprintf(stderr, "%s: no main window or no player\n", qPrintable(QCoreApplication::applicationName()));
        return nullptr;
    }
    return window;
}

QQuickWindow* DemoShowSession::PressEditButton(const char* button, int tick, unsigned char code) {
    const QByteArray program = QCoreApplication::applicationName().toLocal8Bit();
    // Fails too when the name exists but does not take exactly one int, as with a button that
    // sends two ticks.
    if (!controller_ || !QMetaObject::invokeMethod(controller_->GetQmlObject(), button, Q_ARG(int, tick))) {
        std::fprintf(stderr, "%s: the main window has no %s(int)\n", program.constData(), button);
        return nullptr;
    }
    QQuickWindow* window = VisibleToolWindow(code);
    if (!window) std::fprintf(stderr, "%s: %s(int) showed no tool window\n", program.constData(), button);
    return window;
}

}  // namespace zarn::test
