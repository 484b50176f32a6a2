/*
 * Runs the window that lists a show's change logs, one list from the show folder and one from the
 * service. Show fills both lists before the window appears, and RefreshLocalList later rereads the
 * folder alone. A selection in the window is passed on as a signal carrying the row number, and
 * whoever receives it does the loading. Failures are kept as text: unreadable files and a failed
 * listing go to window properties, a failed download to downloadFailure. Requests to the service
 * are made only for a show that is linked to it.
 */
#include "musical_ui/controllers/Sources/changelog_manager_controller.h"

#include <QQuickWindow>
#include <algorithm>
#include <exception>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "core/Sources/changelog/change_log.h"
#include "kit/log_text.h"
#include "musical_ui/controllers/Sources/local_change_logs.h"
#include "musical_ui/controllers/Sources/manager_window_parent.h"
#include "musical_ui/controllers/Sources/qml_invoke.h"
#include "musical_ui/controllers/Sources/server_logs_failure.h"
#include "musical_ui/controllers/Sources/unlinked_show.h"
#include "network_api/Sources/service_endpoints.h"
#include "player_core/Sources/interface/read_failure_text.h"

namespace zarn::qt {
namespace {

namespace fs = std::filesystem;

const QUrl kWindowUrl(QStringLiteral("qrc:/qt/qml/com/tallowmere/musical_ui/qml/ChangelogManagerWindow.qml"));

// The player may name its file by another spelling of the same path.
bool IsSameFile(const fs::path& a, const fs::path& b) {
    // An empty path stands for no file and matches nothing, not even another empty one.
    if (a.empty() || b.empty()) return false;
    std::error_code error;
    // The form with an error code gives false for a file that is gone, where the other would
    // throw.
    return fs::equivalent(a, b, error);
}

}  // namespace

ChangelogManagerController::ChangelogManagerController(QQmlApplicationEngine* engine_, const std::string& showFolder_,
                                                       const WebIdentity& identity_, const std::string& loadedLog_,
                                                       QObject* parent)
    : QmlController(engine_, kWindowUrl, ManagerParentItem(parent), true, {}),
      showFolder(showFolder_),
      identity(identity_),
      loadedLog(loadedLog_),
      webClient(networking::ServiceEndpoints::Current().firstApiBase) {
    // Without a window there is nothing to connect; the later methods check qmlObject again before
    // they touch it.
    if (!qmlObject) return;
    MakeTransientFor(qmlObject, parent);
    // The window gets the two models once. Later loads change the rows inside them, so these
    // properties need no update.
    qmlObject->setProperty("localModel", QVariant::fromValue(static_cast<QObject*>(&localList)));
    qmlObject->setProperty("serverModel", QVariant::fromValue(static_cast<QObject*>(&serverList)));
    ConnectByName(qmlObject, SIGNAL(loadSelectedLocal(int)), this, SLOT(LoadSelectedLocal_(int)));
    ConnectByName(qmlObject, SIGNAL(loadSelectedServer(int)), this, SLOT(LoadSelectedServer_(int)));
    // Joined signal to signal, so the owner hears of the closing without a slot in between.
    ConnectByName(qmlObject, SIGNAL(closing(QQuickCloseEvent*)), this, SIGNAL(Closing()));
}

ChangelogManagerController::~ChangelogManagerController() {
    if (auto* window = qobject_cast<QQuickWindow*>(qmlObject)) {
        // The window's close must not reach a controller that is going away.
        disconnect(qmlObject, nullptr, this, nullptr);
        window->close();
    }
}

void ChangelogManagerController::Show() {
    LoadLocalLogs();
    // The answer is awaited here, so the window becomes visible only after the service has replied
    // or failed.
    LoadServerLogs();
    SetVisible(true);
}

void ChangelogManagerController::RefreshLocalList() {
    LoadLocalLogs();
    localList.NotifyAllChanged();
    // The rows moved under the operator's choice: whatever row the view
    // now marks was never chosen, so the window starts over as it opens,
    // with nothing selected and Load Selected grey.
    if (qmlObject) InvokeQmlFunction(qmlObject, "clearSelection");
}

void ChangelogManagerController::LoadLocalLogs() {
    localList.Clear();
    // A copy of the loaded log is kept, not its row number: AddLog may drop it as a duplicate and
    // SortByVersion moves the rows, so the row is looked up at the end.
    std::optional<CL::ChangeLog> loaded;
    std::string skipped;
    for (const std::string& name : LocalLogFileNames(showFolder.string())) {
        const fs::path path = showFolder / name;
        try {
            CL::ChangeLog log(path.string());
            // Checked before AddLog, so the loaded file is noticed even when an equal log is
            // already listed.
            if (IsSameFile(path, loadedLog)) loaded = log;
            localList.AddLog(log, name);
        } catch (const std::exception& error) {
            // One bad file must not hide the others, and the operator, who
            // looks for a version here, learns why it is missing.
            std::cerr << "Skipping the change log " << path.string() << ": " << error.what() << std::endl;
            skipped += "\n\"" + name + "\": " + facade::ChangeLogReadFailureInWords(path.string(), error) + ".";
        }
    }
    if (qmlObject) {
        // Set on each load, so an empty text removes the notice once the files can be read again.
        qmlObject->setProperty("localSkipped", skipped.empty() ? QString()
                                                               : QString::fromStdString(
                                                                     "Not listed (cannot be read):" +
                                                                     skipped));
    }
    localList.SortByVersion();
    localList.NotifyAllChanged();
    // Rows are logs, not files: the mark goes on the row equal to the loaded
    // file, which may have come from another file of the same content.
    if (qmlObject) qmlObject->setProperty("loadedLocalIndex", loaded ? localList.RowOf(*loaded) : -1);
}

// The list is emptied first, so an unlinked show or a failed request leaves no rows from an
// earlier answer.
void ChangelogManagerController::LoadServerLogs() {
    serverList.Clear();
    if (!identity.LinkedToService()) {
        if (qmlObject) {
            qmlObject->setProperty(
                "serverNotice",
                QString::fromStdString(std::string(kShowNotLinkedTitle) + "\n\n" + ShowNotLinkedReason() +
                                       " The service was not asked for its logs; the local logs can still be "
                                       "loaded."));
        }
        return;
    }
    std::vector<cmn::ZARNVersion> listed;
    // The call also sets serverLogsFailure, which the notice below relies on; after a failure the
    // vector is empty and the loop adds nothing.
    for (const networking::ChangelogFullInfo& info : GetAvailableLogs_()) {
        // One row per version: the service may list a version twice.
        const cmn::ZARNVersion version(info.major, info.minor);
        if (std::find(listed.begin(), listed.end(), version) != listed.end()) continue;
        listed.push_back(version);
        // This log carries just a version and a time for display. The content is fetched
        // separately by DownloadServerLog.
        CL::ChangeLog log;
        log.SetVersion(cmn::ZARNVersion(info.major, info.minor));
        log.setModifiedTime(static_cast<uint32_t>(info.update_time));
        serverList.AddLog(log);
    }
    serverList.SortByVersion();
    serverList.NotifyAllChanged();
    // A good answer takes back what an earlier failure said.
    if (qmlObject) {
        qmlObject->setProperty("serverNotice", serverLogsFailure.empty()
                                                   ? QString()
                                                   : QString::fromStdString(ServerLogsUnavailableNotice(serverLogsFailure)));
    }
}

std::vector<networking::ChangelogFullInfo> ChangelogManagerController::GetAvailableLogs_() {
    webClient.SetLicenseInfo(identity.accountHash, identity.productType, identity.editorCode);
    const auto result = webClient.GetAvailableLogs();
    std::vector<networking::ChangelogFullInfo> logs;
    // An empty reason is taken as success, and only then is the value read. The reason is kept in
    // a member because the return value alone cannot tell a failure from a service without logs.
    serverLogsFailure = ServiceRequestFailureReason(result, result.value != nullptr);
    if (serverLogsFailure.empty()) {
        for (const networking::ChangelogInfo& entry : result.value->available_logs) {
            networking::ChangelogFullInfo info;
            info.major = entry.major;
            info.minor = entry.minor;
            info.update_time = entry.update_time;
            logs.push_back(std::move(info));
        }
        return logs;
    }
    // This text is for the error log; the window's notice is built from serverLogsFailure. The
    // later tests overwrite the first guess: code 0 gives "no reply" and 503 gives "HTTP 503". A
    // success code that still ends up here means the answer could not be read.
    std::string reason = result.code == 0 ? "no reply" : "HTTP " + std::to_string(result.code);
    if (result.code == networking::NetworkApiInterface::API_SUCCESS) reason = "unreadable answer";
    if (result.code == networking::NetworkApiInterface::API_BAD_REQUEST) reason = "API_BAD_REQUEST";
    if (result.code == networking::NetworkApiInterface::API_UNAUTHORIZED) reason = "API_UNAUTHORIZED";
    std::cerr << "Listing the change logs on the server failed: " << reason << std::endl;
    return logs;
}

// Works in two steps: ask the service for the link of one version, then fetch the file into the
// show folder. An early failure returns an empty string and leaves its reason in downloadFailure.
std::string ChangelogManagerController::DownloadServerLog(const std::string& versionText) {
    // Cleared first, so that a reason from an earlier attempt is not taken for this one's.
    downloadFailure.clear();
    if (!identity.LinkedToService()) {
        downloadFailure = ShowNotLinkedReason();
        return {};
    }
    // The credentials are set anew before the request, as GetAvailableLogs_ does, so neither
    // method depends on the other having run.
    webClient.SetLicenseInfo(identity.accountHash, identity.productType, identity.editorCode);
    cmn::ZARNVersion version;
    version.SetWithString(versionText);
    // Each part is narrowed to 8 bits, so major and minor numbers up to 255 go through unchanged.
    const auto result = webClient.GetChangelogLinkByVersion(static_cast<uint8_t>(version.GetMajorVersion()),
                                                            static_cast<uint8_t>(version.GetMinorVersion()));
    if (result.code != networking::NetworkApiInterface::API_SUCCESS || !result.value) {
        std::cerr << "The server gave no download link for change log " << kit::EscapeForLog(versionText) << "."
                  << std::endl;
        downloadFailure = ServiceRequestFailureReason(result, result.value != nullptr);
        return {};
    }
    // The fetch is handed downloadFailure as well, so that it can report its own reason to the
    // same place.
    return FetchServerChangeLog(result.value->download_link, showFolder.string(), result.value->recommendedFilename,
                                &downloadFailure);
}

// Keeps the newest file for each name ending and deletes the others from disk. One pass is enough,
// as the map holds the best file so far for each key and the loser of each comparison is removed
// at once. A file system error is thrown to the caller, and files removed before it stay removed.
void ChangelogManagerController::RemoveOlderLocalLogs() {
    std::map<std::string, std::pair<fs::path, fs::file_time_type>> newest;
    for (const std::string& name : LocalLogFileNames(showFolder.string())) {
        const size_t dash = name.rfind('-');
        // A name without a dash has no key to compare by, so that file is left alone.
        if (dash == std::string::npos) continue;
        // The key is the text between the last dash and the last dot: "song-log-3.12.json" gives
        // "3.12".
        const std::string key = name.substr(dash + 1, name.rfind('.') - dash - 1);
        const fs::path path = showFolder / name;
        // Whole seconds: equal times keep the file met first.
        const auto time = std::chrono::floor<std::chrono::seconds>(fs::last_write_time(path));
        auto known = newest.find(key);
        if (known == newest.end()) {
            newest.emplace(key, std::make_pair(path, time));
        } else if (known->second.second < time) {
            // The older file is deleted before its entry is replaced, while the map still holds
            // its path.
            fs::remove(known->second.first);
            known->second = {path, time};
        } else {
            // Reached by an older file and also by one of the same second: of two written at 5.2
            // and 5.9 seconds past the minute, the second one met is deleted.
            fs::remove(path);
        }
    }
}

// Passes on the row number and loads nothing itself. The number refers to the list as sorted now,
// so it has to be used before the next refresh.
void ChangelogManagerController::LoadSelectedLocal_(int index) { emit ChangelogLocalSelected(index); }

// The row counts in the server list, which is numbered apart from the local one; hence the
// separate signal.
void ChangelogManagerController::LoadSelectedServer_(int index) { emit ChangelogServerSelected(index); }

}  // namespace zarn::qt
