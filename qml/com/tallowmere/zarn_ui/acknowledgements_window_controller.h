#pragma once
// The acknowledgements window: the software components the program uses with
// their licence notices, read from a text resource. The window shows itself
// and is deleted with the controller.
#include <QString>

#include "musical_ui/controllers/Sources/qml_controller.h"

namespace zarn::qt {

class AcknowledgementsWindowController : public QmlController {
    Q_OBJECT
public:
    // A text that cannot be read still opens the window, with an error line.
    AcknowledgementsWindowController(QObject* parent, QQmlApplicationEngine* engine,
                                     const QString& acknowledgementsPath);
};

}  // namespace zarn::qt
