#pragma once
// A message the user dismisses with OK: one FlatDialogWindow, filled and shown
// unless the user asked earlier not to see it again. Deleting the controller
// takes the message off the screen.
#include <QObject>
#include <memory>
#include <string>

#include "musical_ui/controllers/Sources/qml_controller.h"

namespace zarn {
class AppSettings;
}

namespace zarn::qt {

class DialogController : public QmlController {
    Q_OBJECT
public:
    // Texts are UTF-8. kind: 0 error, 1 warning, anything else information.
    // parent: an item or a window the dialog stays above; may be null.
    DialogController(const std::string& message, const std::string& title, int kind, QObject* parent,
                     QQmlApplicationEngine* engine);
    // With settings and a dialog name, "Do not show again" is remembered in
    // the settings group "Dialogs" under that name.
    DialogController(const std::string& message, const std::string& title, int kind, QObject* parent,
                     QQmlApplicationEngine* engine, std::shared_ptr<AppSettings> settings, bool showCheckbox,
                     const std::string& dialogName, bool makeNeverShowSecret, bool largerWindow,
                     bool acknowledgeCheckbox, const std::string& okCheckboxString);
    ~DialogController() override;

public slots:
    void onCheckboxConfirmed();

private:
    bool ShouldShow() const;

    std::shared_ptr<AppSettings> settings;
    QString dialogName;
};

}  // namespace zarn::qt
