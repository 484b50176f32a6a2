#pragma once
// The change-log manager: the window in which the operator picks the change
// log the player works with, from the show folder ("Local Logs") or from the
// web service ("Server Logs"). The main window controller owns it while the
// window is open and does the switching; this controller fills the lists,
// fetches a server version and prunes the folder. A show without an identity
// on the service asks the service nothing, and a listing the service does not
// give leaves the server rows empty; either way the window says why.
#include <QString>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "musical_ui/Sources/web_identity.h"
#include "musical_ui/controllers/Sources/changelog_list_model.h"
#include "musical_ui/controllers/Sources/qml_controller.h"
#include "network_api/Sources/network_api_interface.h"

namespace zarn::qt {

class ChangelogManagerController : public QmlController {
    Q_OBJECT
public:
    // `loadedLog`: path of the change log the player works with, marked in
    // the local list. `parent`: the main window (a window or an item) the
    // manager stays above.
    ChangelogManagerController(QQmlApplicationEngine* engine, const std::string& showFolder,
                               const WebIdentity& identity, const std::string& loadedLog, QObject* parent);
    // Closes the window.
    ~ChangelogManagerController() override;

    // Rescans both lists, then shows the window.
    void Show();
    // Rescans the local list; neither list keeps a selected row.
    void RefreshLocalList();
    // Keeps the most recently written file of each version in the show folder.
    void RemoveOlderLocalLogs();
    // Fetches a server version ("major.minor") into the show folder; the file
    // name, or empty when the service gave no link or the file did not come.
    std::string DownloadServerLog(const std::string& version);
    // Why the last DownloadServerLog brought no file, for the operator.
    const std::string& DownloadFailure() const { return downloadFailure; }

    ChangelogListModel& LocalList() { return localList; }
    ChangelogListModel& ServerList() { return serverList; }

signals:
    void ChangelogLocalSelected(int row);
    void ChangelogServerSelected(int row);
    void Closing();

public slots:
    void LoadSelectedLocal_(int index);
    void LoadSelectedServer_(int index);
    std::vector<networking::ChangelogFullInfo> GetAvailableLogs_();

private:
    void LoadLocalLogs();
    void LoadServerLogs();

    ChangelogListModel localList;
    ChangelogListModel serverList;
    std::filesystem::path showFolder;
    WebIdentity identity;
    std::filesystem::path loadedLog;
    networking::NetworkApiInterface webClient;
    // Why the last listing of the server's logs brought none, for the
    // operator; empty after a good answer.
    std::string serverLogsFailure;
    std::string downloadFailure;
};

}  // namespace zarn::qt
