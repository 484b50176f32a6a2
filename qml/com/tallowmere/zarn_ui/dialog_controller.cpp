/*
 * Fills one message window in two stages. Title and text go in as initial properties while the
 * base makes the window. The stored refusal is checked next, and only a dialog that may show gets
 * its type, its boxes and its signal connection before it becomes visible. A confirmed checkbox
 * stores a refusal under the dialog name, which the next controller with the same settings and
 * name reads before it shows anything.
 */
#include "qml/com/tallowmere/zarn_ui/dialog_controller.h"

#include <QQuickItem>
#include <QQuickWindow>

#include "musical_ui/Sources/app_settings.h"
#include "qml/com/tallowmere/zarn_ui/dialog_kind.h"

namespace zarn::qt {

namespace {

const QUrl kWindowUrl(QStringLiteral("qrc:/qt/qml/com/tallowmere/zarn_ui/qml/FlatDialogWindow.qml"));

QVariantMap InitialTexts(const std::string& message, const std::string& title) {
    return {{QStringLiteral("title"), QString::fromStdString(title)},
            {QStringLiteral("text"), QString::fromStdString(message)}};
}

}  // namespace

DialogController::DialogController(const std::string& message, const std::string& title, int kind,
                                   QObject* parent, QQmlApplicationEngine* engine)
    : DialogController(message, title, kind, parent, engine, nullptr, false, std::string(), false, false, false,
                       "Acknowledge") {}

DialogController::DialogController(const std::string& message, const std::string& title, int kind,
                                   QObject* parent, QQmlApplicationEngine* engine,
                                   std::shared_ptr<AppSettings> settings_, bool showCheckbox,
                                   const std::string& dialogName_, bool makeNeverShowSecret, bool largerWindow,
                                   bool acknowledgeCheckbox, const std::string& okCheckboxString)
    : QmlController(engine, kWindowUrl, qobject_cast<QQuickItem*>(parent), true, InitialTexts(message, title)),
      settings(std::move(settings_)),
      dialogName(QString::fromStdString(dialogName_)) {
    // The base reported why the window could not be made; there is nothing
    // to show.
    if (!qmlObject) return;
    // A main window's root object is a window, not an item: the dialog is
    // still kept above it.
    if (auto* parentWindow = qobject_cast<QWindow*>(parent)) {
        // The base got a null parent item in this case, since a QWindow is no QQuickItem, so the
        // link to the parent has to be made here.
        if (auto* window = qobject_cast<QWindow*>(qmlObject)) window->setTransientParent(parentWindow);
    }
    if (!ShouldShow()) return;

    qmlObject->setProperty("type", DialogTypeForKind(kind));
    if (showCheckbox) qmlObject->setProperty("showCheckbox", true);
    // Connected by signature text because the signal is looked up on the QML object at run time.
    connect(qmlObject, SIGNAL(checkboxConfirmed()), this, SLOT(onCheckboxConfirmed()));
    if (acknowledgeCheckbox) qmlObject->setProperty("acknowledgeCheckbox", true);
    qmlObject->setProperty("okCheckboxString", QString::fromStdString(okCheckboxString));
    if (largerWindow) qmlObject->setProperty("largerWindow", true);
    if (makeNeverShowSecret) qmlObject->setProperty("makeNeverShowSecret", true);
    // Comes last, so the window appears with its type and boxes already set.
    SetVisible(true);
}

DialogController::~DialogController() { settings.reset(); }

bool DialogController::ShouldShow() const {
    // Without settings or a name no refusal can be looked up, so the dialog shows each time.
    if (!settings || dialogName.isEmpty()) return true;
    return settings->GetShowDialog(dialogName);
}

void DialogController::onCheckboxConfirmed() {
    if (settings && !dialogName.isEmpty()) settings->SetShowDialog(dialogName, false);
}

}  // namespace zarn::qt
