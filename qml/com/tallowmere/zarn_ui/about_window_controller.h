#pragma once
// Fills the About popup of the main window (an AboutWindow item that the
// window owns) with version and logo, and opens a fresh acknowledgements
// window each time the user asks for one.
#include <QString>
#include <memory>

#include "musical_ui/controllers/Sources/qml_controller.h"

namespace zarn::qt {

class AcknowledgementsWindowController;

class AboutWindowController : public QmlController {
    Q_OBJECT
public:
    AboutWindowController(QObject* aboutWindow, QQmlApplicationEngine* engine, const QString& version,
                          const QString& logoSource, const QString& acknowledgementsPath,
                          const QString& versionIdentifier);
    ~AboutWindowController() override;

public slots:
    // Replaces the previous acknowledgements window, if any, with a new one.
    void AcknowledgementsClicked();

private:
    std::unique_ptr<AcknowledgementsWindowController> acknowledgements;
    QString acknowledgementsPath;
};

}  // namespace zarn::qt
