/*
 * Fills the about window's QML properties and opens the acknowledgements window on a click,
 * keeping its controller and the path it needs as members.
 */
#include "qml/com/tallowmere/zarn_ui/about_window_controller.h"

#include <QVariant>

#include "qml/com/tallowmere/zarn_ui/acknowledgements_window_controller.h"

namespace zarn::qt {

AboutWindowController::AboutWindowController(QObject* aboutWindow, QQmlApplicationEngine* engine,
                                             const QString& version, const QString& logoSource,
                                             const QString& acknowledgementsPath_,
                                             const QString& versionIdentifier)
    : QmlController(aboutWindow, engine), acknowledgementsPath(acknowledgementsPath_) {
    // Without a window object there is nothing to connect or fill in, and the calls below would
    // dereference null.
    if (!qmlObject) return;
    // The signal is declared in QML and has no C++ member to point to, so the string-based form of
    // connect is needed.
    connect(qmlObject, SIGNAL(acknowledgementsClicked()), this, SLOT(AcknowledgementsClicked()));
    qmlObject->setProperty("version", version);
    qmlObject->setProperty("versionIdentifier", versionIdentifier);
    qmlObject->setProperty("logoSource", QUrl(logoSource));
}

AboutWindowController::~AboutWindowController() {
    acknowledgementsPath.clear();
    acknowledgements.reset();
}

void AboutWindowController::AcknowledgementsClicked() {
    // The new window comes first, so the old one never leaves a gap the user
    // could notice.
    auto next = std::make_unique<AcknowledgementsWindowController>(qmlObject, engine, acknowledgementsPath);
    acknowledgements = std::move(next);
}

}  // namespace zarn::qt
