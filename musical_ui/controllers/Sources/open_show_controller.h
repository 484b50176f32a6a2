#pragma once
// The Open Show window: the shows of the data folder, one row each (name,
// customer, songs, newest change log, a mark on the one in the window), a
// show that does not read listed with its reason. Open asks the main window
// controller for the chosen show; the window also leads to New Show and
// Import Show.
#include <QString>
#include <string>

#include "musical_ui/controllers/Sources/qml_controller.h"

namespace zarn::qt {

class OpenShowController : public QmlController {
    Q_OBJECT
public:
    // `currentFolderName`: the show in the window; empty without one.
    OpenShowController(QQmlApplicationEngine* engine, const std::string& dataFolder,
                       const std::string& currentFolderName, QObject* parent);
    ~OpenShowController() override;

    // Lists the data folder again.
    void Refresh();

signals:
    void OpenRequested(QString folderName);
    void NewShowRequested();
    void ImportShowRequested();

private:
    std::string dataFolder;
    std::string currentFolderName;
};

}  // namespace zarn::qt
