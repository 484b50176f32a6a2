/*
 * Loads the acknowledgements window from its QML document and hands it the whole text of a file,
 * read in one go. A file that fails to open becomes a one-line error text in the same property.
 */
#include "qml/com/tallowmere/zarn_ui/acknowledgements_window_controller.h"

#include <QFile>
#include <QQuickItem>

namespace zarn::qt {

namespace {

const QUrl kWindowUrl(QStringLiteral("qrc:/qt/qml/com/tallowmere/zarn_ui/qml/AcknowledgementsWindow.qml"));

QString ReadAcknowledgements(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return QStringLiteral("Error: Unable to Load Acknowledgements.");
    }
    return QString::fromUtf8(file.readAll());
}

}  // namespace

AcknowledgementsWindowController::AcknowledgementsWindowController(QObject* parent, QQmlApplicationEngine* engine,
                                                                   const QString& acknowledgementsPath)
    : QmlController(engine, kWindowUrl, qobject_cast<QQuickItem*>(parent), true, {}) {
    // Null when the base could not make the window; the file is then not read at all.
    if (!qmlObject) return;
    qmlObject->setProperty("acknowledgementText", ReadAcknowledgements(acknowledgementsPath));
}

}  // namespace zarn::qt
