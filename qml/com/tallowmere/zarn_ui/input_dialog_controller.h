#pragma once
// Asks the user for a decision, optionally with a line of text: one
// FlatInputWindow made from the control module by type name, filled and shown
// at once. The answer arrives later through the window's signals accepted(),
// cancelled() and negated(), and the entered text through the callback.
//
// The window belongs to the dialog's user, who deletes it; the controller
// only watches it, so once it is gone the setters do nothing.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>
#include <string>

class QQmlApplicationEngine;

namespace zarn::qt {

class InputDialogController : public QObject {
    Q_OBJECT
public:
    using AcceptCallback = std::function<void(const std::string&)>;

    // Texts are UTF-8. kind: 0 error, 1 warning, anything else information.
    // A window that cannot be made leaves its errors on standard error.
    InputDialogController(const std::string& message, const std::string& title, int kind, QObject* parent,
                          QQmlApplicationEngine* engine, AcceptCallback callback, bool showConfirmation);
    ~InputDialogController() override;

    // The window, or null when it could not be made or its user deleted it.
    QObject* GetQmlObject() const { return window.data(); }

    void SetConfirmationPreamble(const QString& preamble);
    // Sets any property of the window by name; an unknown name is harmless.
    void SetProperty(const QString& name, const QVariant& value);

public slots:
    // Hands the window's `value` to the callback as UTF-8.
    void accepted();

private:
    QPointer<QObject> window;
    AcceptCallback callback;
};

}  // namespace zarn::qt
