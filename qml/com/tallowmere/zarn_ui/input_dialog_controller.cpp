/*
 * Builds an input window from a small in-memory QML document, fills and shows it, and passes the
 * entered value on when the window's accepted() signal fires. The window is held in a QPointer,
 * which turns null once the window is deleted, so the setters and the answer slot test it first.
 * If the document does not compile or the object cannot be created, the constructor returns with
 * that pointer null and no callback stored.
 */
#include "qml/com/tallowmere/zarn_ui/input_dialog_controller.h"

#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <iostream>

#include "qml/com/tallowmere/zarn_ui/dialog_kind.h"

namespace zarn::qt {

namespace {

// Qt 6.4 has no QQmlComponent::loadFromModule: a one-line document reaches
// the type through the module's import, as the views do.
const QByteArray kWindowDocument = QByteArrayLiteral("import com.tallowmere.zarn_ui 1.0\nFlatInputWindow {}\n");
// Serves as the base address of the in-memory document and names it in error messages.
const QUrl kWindowDocumentUrl(QStringLiteral("qrc:/zarn_ui_input_dialog/FlatInputWindowHolder.qml"));

}  // namespace

InputDialogController::InputDialogController(const std::string& message, const std::string& title, int kind,
                                             QObject* parent, QQmlApplicationEngine* engine,
                                             AcceptCallback callback_, bool showConfirmation)
    : QObject(parent) {
    QQmlComponent component(engine);
    component.setData(kWindowDocument, kWindowDocumentUrl);
    if (component.isError()) {
        for (const QQmlError& e : component.errors()) std::cerr << e.toString().toStdString() << "\n";
        return;
    }
    QObject* created = component.createWithInitialProperties(
        {{QStringLiteral("showConfirmation"), showConfirmation}}, engine->rootContext());
    if (!created) {
        for (const QQmlError& e : component.errors()) std::cerr << e.toString().toStdString() << "\n";
        return;
    }
    window = created;
    window->setProperty("title", QString::fromStdString(title));
    window->setProperty("text", QString::fromStdString(message));
    window->setProperty("type", DialogTypeForKind(kind));
    connect(window.data(), SIGNAL(accepted()), this, SLOT(accepted()));
    // Stored before the window is shown, so no answer from the user can find it empty.
    callback = std::move(callback_);
    window->setProperty("visible", true);
}

InputDialogController::~InputDialogController() { callback = nullptr; }

void InputDialogController::SetConfirmationPreamble(const QString& preamble) {
    SetProperty(QStringLiteral("confirmationPreamble"), preamble);
}

void InputDialogController::SetProperty(const QString& name, const QVariant& value) {
    if (!window) return;
    window->setProperty(name.toUtf8().constData(), value);
}

void InputDialogController::accepted() {
    // Calling an empty std::function throws, so an answer without a callback is dropped here.
    if (!window || !callback) return;
    callback(window->property("value").toString().toUtf8().toStdString());
}

}  // namespace zarn::qt
