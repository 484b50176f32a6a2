// Saving, sharing and change-log selection of the main window: local saves
// as the next minor version, sharing as the next major version over the web
// service, the service's latest log, and the change-log manager window. Every
// slot shows its failure as a message and keeps the program and the edits.
#include <QDateTime>
#include <QFile>
#include <QMetaObject>
#include <algorithm>
#include <cerrno>
#include <exception>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <system_error>

#include "core/Sources/changelog/editor.h"
#include "core/Sources/common/file_io.h"
#include "current_show/Sources/current_show.h"
#include "kit/path.h"
#include "musical_ui/Sources/player_factory.h"
#include "musical_ui/Sources/web_identity.h"
#include "musical_ui/controllers/Sources/changelog_manager_controller.h"
#include "musical_ui/controllers/Sources/dialog_text.h"
#include "musical_ui/controllers/Sources/edit_controller.h"
#include "musical_ui/controllers/Sources/edit_model.h"
#include "musical_ui/controllers/Sources/local_change_logs.h"
#include "musical_ui/controllers/Sources/musical_main_controller.h"
#include "musical_ui/controllers/Sources/qml_invoke.h"
#include "musical_ui/controllers/Sources/responsive_menu_controller.h"
#include "musical_ui/controllers/Sources/server_logs_failure.h"
#include "musical_ui/controllers/Sources/shared_log_record.h"
#include "musical_ui/controllers/Sources/unlinked_show.h"
#include "musical_ui/controllers/Sources/show_manager.h"
#include "network_api/Sources/network_api_interface.h"
#include "network_api/Sources/service_endpoints.h"
#include "network_api/Sources/share_logfiles.h"
#include "network_api/Sources/upload_changelog.h"
#include "player_core/Sources/interface/interface.h"

namespace zarn::qt {
namespace {

// The name a save of `version` writes: the current file's name with its
// last "-" part replaced, as the change log names its next file.
std::string SaveNameFor(const std::string& currentPath, const cmn::ZARNVersion& version) {
    const std::string bare = kit::path::basename(currentPath);
    const size_t dash = bare.rfind('-');
    const std::string head = dash == std::string::npos ? std::string() : bare.substr(0, dash + 1);
    return head + version.GetAsString() + kLogFileExtension;
}

// Files a save could not place among the versions are named, so the
// operator knows which file the next start will not open.
std::string UnplacedLogsNotice(const std::vector<std::string>& unplaced) {
    if (unplaced.empty()) return {};
    std::string names;
    for (const std::string& name : unplaced) names += (names.empty() ? "" : ", ") + name;
    return "\n\nNot counted among the change-log versions, as their names carry no version: " + names + ".";
}

// A change log that could not be written: which file and why (the writer's
// text), what the operator can do about it, and that the edits are still
// open, since the window stays as it was.
std::string NotWrittenText(const FileWriteError& failure, const std::string& lead, const std::string& again) {
    std::string remedy;
    switch (failure.error()) {
    case ENOSPC:
    case EDQUOT:
        remedy = "Free some space on that disk, then " + again + " again.";
        break;
    case EROFS:
    case EACCES:
    case EPERM:
        remedy = "Make that folder writable, then " + again + " again.";
        break;
    default:
        remedy = "Once the cause is mended, " + again + " again.";
        break;
    }
    return lead + "\n\n" + failure.what() + "\n\n" + remedy + " Your edits are still open here.";
}

networking::NetworkApiInterface FirstApiClient(const WebIdentity& identity) {
    networking::NetworkApiInterface client(networking::ServiceEndpoints::Current().firstApiBase);
    client.SetLicenseInfo(identity.accountHash, identity.productType, identity.editorCode);
    return client;
}

}  // namespace

void MusicalMainController::ConnectChangelogSignals() {
    QObject* root = qmlObject;
    ConnectByName(root, SIGNAL(changelogManagerOpened()), this, SLOT(ShowChangelogManager_()));
    if (QObject* editBar = root->findChild<QObject*>(QStringLiteral("editBar"))) {
        // Made again after every show load, so these run after the edit
        // bar's own slots (which grey Save at the press) of the edit
        // controller made for that show: a refusal then restores the buttons
        // last.
        if (editBar->metaObject()->indexOfSignal("saveButton()") >= 0) {
            disconnect(editBar, SIGNAL(saveButton()), this, SLOT(onSaveButton()));
            ConnectByName(editBar, SIGNAL(saveButton()), this, SLOT(onSaveButton()));
        }
        if (editBar->metaObject()->indexOfSignal("shareButton()") >= 0) {
            disconnect(editBar, SIGNAL(shareButton()), this, SLOT(onSaveAndUploadButton()));
            ConnectByName(editBar, SIGNAL(shareButton()), this, SLOT(onSaveAndUploadButton()));
        }
    }
    if (!menuController) return;
    ResponsiveMenuController* menu = menuController.get();
    ConnectByName(menu, SIGNAL(getLatestChangelogClicked()), this, SLOT(GetLatestLogClicked_()));
    ConnectByName(menu, SIGNAL(ViewPastLogsRequested()), this, SLOT(ShowChangelogManager_()));
    ConnectByName(menu, SIGNAL(saveRequested()), this, SLOT(onSaveButton()));
    ConnectByName(menu, SIGNAL(shareRequested()), this, SLOT(onSaveAndUploadButton()));
}

WebIdentity MusicalMainController::CurrentWebIdentity() const {
    return ReadWebIdentity(dataFolder, currentShow ? &*currentShow : nullptr, product->productType);
}

bool MusicalMainController::RefuseUnlinkedShow_(const WebIdentity& identity) {
    if (identity.LinkedToService()) return false;
    onError(ShowNotLinkedReason() + " Nothing was sent or fetched; Save still keeps your edits on this computer.",
            kShowNotLinkedTitle);
    return true;
}

bool MusicalMainController::UsingPortal() { return CurrentWebIdentity().UsingPortal(); }

bool MusicalMainController::GetNewestLocalLogVersion(uint16_t& major, uint16_t& minor) const {
    major = 0;
    minor = 0;
    const std::optional<cmn::ZARNVersion> newest = NewestLocalLogVersion(showFolder);
    if (!newest) return false;
    major = newest->GetMajorVersion();
    minor = newest->GetMinorVersion();
    return true;
}

QString MusicalMainController::FindNewestLocalLog() const {
    return QString::fromStdString(zarn::qt::FindNewestLocalLog(showFolder));
}

bool MusicalMainController::TouchFile(const QString& path) {
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadWrite)) return false;
    const bool set = file.setFileTime(QDateTime::currentDateTime(), QFileDevice::FileModificationTime);
    file.close();
    return set;
}

void MusicalMainController::ReloadCurrentSong() {
    if (!showManager || !showManager->GetPlayer()) return;
    const std::shared_ptr<Interface> held = showManager->GetPlayer();
    held->LoadSong(held->GetCurrentSongNumber());
}

// The edit bar's Save and Share buttons and the log version text follow the
// flags, so the edit controller is told as well.
void MusicalMainController::MarkChangeLogSaved() {
    if (!editModel) return;
    editModel->SetChangeLogNeedsSave(false);
    // Whether the file now loaded was shared is what the record says: a new
    // local version never was, a downloaded one only when this program
    // shared it.
    editModel->SetChangeLogNeedsUpload(!player || !IsRecordedShared(player->GetChangelogFilename()));
    if (editController) editController->MarkChangeLogSaved();
}

void MusicalMainController::MarkChangeLogShared() {
    if (!editModel) return;
    editModel->SetChangeLogNeedsSave(false);
    editModel->SetChangeLogNeedsUpload(false);
    if (editController) editController->MarkChangeLogShared();
}

void MusicalMainController::ReportSaveNotDone_() {
    if (editController) editController->RestoreEditButtons();
    emit SaveFailed();
}

void MusicalMainController::RecordSharedOrSay(const std::vector<std::string>& paths) {
    try {
        RecordShared(paths);
    } catch (const std::exception& failure) {
        // The share itself went through; Share is offered again after a
        // restart, which is the safe side.
        std::cerr << failure.what() << std::endl;
    }
}

void MusicalMainController::onSaveButton() { SaveLocally_(); }

bool MusicalMainController::SaveLocally_() {
    try {
        if (!player || !showManager) throw std::runtime_error("No show is loaded.");
        // The rule the next start-up follows: the file written here is the
        // one it opens.
        const CL::LogFileOrder logs = [this] {
            try {
                return OrderLocalLogs(showFolder);
            } catch (const std::exception& failure) {
                // Nothing is lost while the window stays open: the folder
                // may come back (a drive plugged in again, a rename undone).
                throw std::runtime_error(std::string(failure.what()) +
                                         " The change log was not saved; the edits are still open: put the show "
                                         "folder back and save again.");
            }
        }();
        const cmn::ZARNVersion newest = logs.NewestVersion().value_or(cmn::ZARNVersion(0, 0));
        const uint16_t major = newest.GetMajorVersion();
        const uint16_t minor = newest.GetMinorVersion();
        if (minor == UINT16_MAX) {
            throw std::runtime_error("Version " + std::to_string(major) + "." + std::to_string(minor) +
                                     " is the last minor version; share the edits to start a new major version.");
        }
        const cmn::ZARNVersion next(major, static_cast<uint16_t>(minor + 1));
        const std::string target = SaveNameFor(player->GetChangelogFilename(), next);
        const std::filesystem::path targetPath = std::filesystem::path(showFolder) / target;
        std::error_code ignored;
        if (std::filesystem::is_directory(targetPath, ignored)) {
            throw std::runtime_error("A folder named " + target + " is in the show folder, where this save writes " +
                                     "its file; it was not replaced. Move or rename that folder, then save again.");
        }
        if (std::filesystem::exists(targetPath)) {
            throw std::runtime_error("The file " + target + " already exists; it was not replaced.");
        }
        player->SaveChangelog(next.GetMajorVersion(), next.GetMinorVersion());
        player->LoadNewChangeLog();
        MarkChangeLogSaved();
        emit SaveCompleted();
        onInformation(
            "These changes are only saved locally and are NOT distributed to your cast. We always recommend "
            "sharing changes when possible." +
                UnplacedLogsNotice(logs.unplaced),
            "Save Complete");
        return true;
    } catch (const FileWriteError& failure) {
        ReportSaveNotDone_();
        onError(PlainTextForDialog(NotWrittenText(failure, "The change log was not saved.", "Save")), "Save Failed");
    } catch (const std::exception& failure) {
        ReportSaveNotDone_();
        onError(PlainTextForDialog(failure.what()), "Save Failed");
    }
    return false;
}

void MusicalMainController::onSaveAndUploadButton() {
    if (RefuseUnlinkedShow_(CurrentWebIdentity())) {
        ReportSaveNotDone_();
        return;
    }
    if (UsingPortal()) {
        onSaveAndUploadPortalButton();
        return;
    }
    try {
        if (!player || !showManager) throw std::runtime_error("No show is loaded.");
        const WebIdentity identity = CurrentWebIdentity();
        networking::NetworkApiInterface client = FirstApiClient(identity);
        const auto available = client.GetAvailableLogs();
        if (!available.value) {
            ReportSaveNotDone_();
            onError("Failed to get current log on server. Check internet connectivity?", "Server Error on Save");
            return;
        }
        // Past every major the service lists and every major of this folder:
        // a version left here by a share that failed is never sent again
        // under its name.
        int newMajor = 1;
        for (const networking::ChangelogInfo& log : available.value->available_logs) {
            newMajor = std::max(newMajor, log.major + 1);
        }
        if (const auto local = OrderLocalLogs(showFolder).NewestVersion()) {
            newMajor = std::max(newMajor, local->GetMajorVersion() + 1);
        }
        // The service keeps versions as bytes.
        if (newMajor > UINT8_MAX) throw std::runtime_error("The service holds no further major version.");
        player->SaveChangelog(newMajor, 0);
        player->LoadNewChangeLog();
        MarkChangeLogSaved();
        const cmn::ZARNVersion version = showManager->PauseAndGetEditor()->GetVersion();
        const std::string path = player->GetChangelogFilename();
        if (networking::UploadChangelog(identity.editorCode, path, version.GetMajorVersion(),
                                        version.GetMinorVersion(), identity.accountHash, identity.productType)) {
            RecordSharedOrSay({path});
            MarkChangeLogShared();
            TouchFile(QString::fromStdString(path));
            onInformation("Your edits are now available in Parlune and Kestrun.", "Share Complete");
        } else {
            onError("The edits failed to upload. Upload returned an error.", "Save and Share Failed");
        }
    } catch (const FileWriteError& failure) {
        ReportSaveNotDone_();
        onError(PlainTextForDialog(
                    NotWrittenText(failure, "The change log was not saved, so nothing was shared.", "Share")),
                "Save and Share Failed");
    } catch (const std::exception& failure) {
        ReportSaveNotDone_();
        onError(PlainTextForDialog(failure.what()), "Save and Share Failed");
    }
}

void MusicalMainController::onSaveAndUploadPortalButton() {
    try {
        if (!player || !showManager) throw std::runtime_error("No show is loaded.");
        const WebIdentity identity = CurrentWebIdentity();
        // Every change log of the folder goes: list them before, so a file
        // that appears meanwhile is not recorded as shared.
        std::vector<std::string> sent;
        for (const std::string& name : LocalLogFileNames(showFolder)) {
            sent.push_back((std::filesystem::path(showFolder) / name).string());
        }
        zarn_download::ShareLogfiles(showFolder, identity.portalBearerToken, identity.portalLicenseUuid,
                                     identity.portalLicenseTypeUuid, identity.showName);
        RecordSharedOrSay(sent);
        MarkChangeLogShared();
        TouchFile(QString::fromStdString(player->GetChangelogFilename()));
        onInformation("Your edits are now available in Parlune and Kestrun.", "Share Complete");
    } catch (const std::exception& failure) {
        ReportSaveNotDone_();
        onError(PlainTextForDialog(failure.what()), "Save and Share Failed");
    }
}

void MusicalMainController::GetLatestLogPortal_() { std::cout << "Placeholder for Get Latest Log.\n" << std::flush; }

void MusicalMainController::GetLatestLogClicked_() {
    if (LoadWaitsForAnswer_("Download Latest Log")) return;
    if (RefuseUnlinkedShow_(CurrentWebIdentity())) return;
    if (UsingPortal()) {
        GetLatestLogPortal_();
        return;
    }
    // Asked before anything is fetched: Cancel leaves the show folder as it was.
    LoadAskingFirst_("the newest event log from the server",
                     [this](const std::optional<cmn::ZARNVersion>& justSaved) { FetchLatestLog_(justSaved); });
}

void MusicalMainController::FetchLatestLog_(const std::optional<cmn::ZARNVersion>& justSaved) {
    try {
        if (!player || !showManager) throw std::runtime_error("No show is loaded.");
        networking::NetworkApiInterface client = FirstApiClient(CurrentWebIdentity());
        const auto latest = client.GetLatestLog();
        if (!latest.value) {
            throw std::runtime_error("Get Latest Log Version Failed. " + ServiceMessageOrReason(latest, false));
        }
        const cmn::ZARNVersion latestVersion(static_cast<uint16_t>(latest.value->major),
                                             static_cast<uint16_t>(latest.value->minor));
        const std::string what = "The newest event log on the server, " + latestVersion.GetAsString() + ",";
        if (RefuseLoadOverSave_(justSaved, latestVersion, what)) return;
        const auto link = client.GetChangelogLinkByVersion(latest.value->major, latest.value->minor);
        if (!link.value) {
            throw std::runtime_error("Latest Log Link Request Failed. " + ServiceMessageOrReason(link, false));
        }
        std::string fetchFailure;
        if (FetchServerChangeLog(link.value->download_link, showFolder, link.value->recommendedFilename, &fetchFailure)
                .empty()) {
            throw std::runtime_error(fetchFailure);
        }
        onInformation("Log version " + std::to_string(latest.value->major) + "." +
                          std::to_string(latest.value->minor) + " has been downloaded.",
                      "Download successful");
        showManager->SelectChangeLog(FindNewestLocalLog().toStdString());
        ReloadCurrentSong();
        MarkChangeLogSaved();
    } catch (const std::exception& failure) {
        onError(PlainTextForDialog(std::string("Log failed to download. ") + failure.what()), "Download Error");
    }
}

void MusicalMainController::ShowChangelogManager_() {
    // A new window would replace the one the question's Cancel goes back to.
    if (LoadWaitsForAnswer_("View Past Logs")) return;
    if (!showManager) return;
    try {
        ReleaseChangelogManager();
        // Held here as well: the window may close while the lists are fetched.
        auto manager = std::make_shared<ChangelogManagerController>(
            engine, showFolder, CurrentWebIdentity(), player ? player->GetChangelogFilename() : std::string(),
            qmlObject);
        changelogManager = manager;
        emit controllerCreated(QStringLiteral("ChangelogManager"), manager.get());
        ConnectByName(manager.get(), SIGNAL(ChangelogLocalSelected(int)), this, SLOT(ChangelogLocalSelected_(int)));
        ConnectByName(manager.get(), SIGNAL(ChangelogServerSelected(int)), this,
                      SLOT(ChangelogServerSelected_(int)));
        ConnectByName(manager.get(), SIGNAL(Closing()), this, SLOT(ChangelogManagerClosing_()));
        manager->SetVisible(true);
        manager->Show();
    } catch (const std::exception& failure) {
        onError(PlainTextForDialog(failure.what()), "Load Failed");
    }
}

void MusicalMainController::ChangelogLocalSelected_(int index) {
    if (LoadWaitsForAnswer_("Load Selected")) return;
    const std::shared_ptr<ChangelogManagerController> manager = changelogManager;
    if (!manager || !showManager) return;
    try {
        // Read before anything is saved: a save adds a file to the folder.
        const QString text = manager->LocalList().VersionString(index);
        if (text.isEmpty()) return;
        // The row loads the file it was read from: a copy whose name
        // carries another version, or none, is listed by what it holds.
        std::string name = manager->LocalList().FileName(index);
        if (name.empty()) name = FindLocalLogOfVersion(showFolder, cmn::ZARNVersion(text.toStdString()));
        std::error_code missing;
        if (name.empty() || !std::filesystem::is_regular_file(std::filesystem::path(showFolder) / name, missing)) {
            // The file went after the list was read (deleted, renamed or
            // moved by hand): the list shows what is there now, and the
            // operator learns why nothing was loaded.
            manager->RefreshLocalList();
            onError(PlainTextForDialog("Event log " + text.toStdString() +
                                       " could not be loaded from this computer: its file is no longer in the show "
                                       "folder \"" + showFolder + "\". The list now shows the logs that are there."),
                    "Load Failed");
            return;
        }
        LoadAskingFirst_("event log " + text.toStdString() + " from this computer",
                         [this, manager, text, name](const std::optional<cmn::ZARNVersion>&) {
                             LoadLocalLog_(manager, text, name);
                         });
    } catch (const std::exception& failure) {
        onError(PlainTextForDialog(failure.what()), "Load Failed");
    }
}

void MusicalMainController::LoadLocalLog_(const std::shared_ptr<ChangelogManagerController>& manager,
                                          const QString& version, const std::string& name) {
    if (!showManager) return;
    try {
        showManager->SelectChangeLog(name);
        ReloadCurrentSong();
        // The file just read holds no unsaved edit; whether it was shared
        // is what the record says.
        MarkChangeLogSaved();
        if (manager == changelogManager) ReleaseChangelogManager();
        emit SignalAttaccaUpdate();
    } catch (const std::exception& failure) {
        // The reader's words alone name neither the version nor the file.
        onError(PlainTextForDialog("Event log " + version.toStdString() + " could not be loaded from this computer (\"" +
                                   std::filesystem::path(name).filename().string() + "\"): " + failure.what()),
                "Load Failed");
    }
}

void MusicalMainController::ChangelogServerSelected_(int index) {
    if (LoadWaitsForAnswer_("Load Selected")) return;
    const std::shared_ptr<ChangelogManagerController> manager = changelogManager;
    if (!manager || !showManager) return;
    try {
        // Read before anything is saved.
        const QString text = manager->ServerList().VersionString(index);
        if (text.isEmpty()) return;
        LoadAskingFirst_("event log " + text.toStdString() + " from the server",
                         [this, manager, text](const std::optional<cmn::ZARNVersion>& justSaved) {
                             LoadServerLog_(manager, text, justSaved);
                         });
    } catch (const std::exception& failure) {
        onError(PlainTextForDialog(failure.what()), "Load Failed");
    }
}

void MusicalMainController::LoadServerLog_(const std::shared_ptr<ChangelogManagerController>& manager,
                                           const QString& text, const std::optional<cmn::ZARNVersion>& justSaved) {
    if (!showManager) return;
    try {
        if (RefuseLoadOverSave_(justSaved, cmn::ZARNVersion(text.toStdString()), "Event log " + text.toStdString())) {
            return;
        }
        const std::string name = manager->DownloadServerLog(text.toStdString());
        if (name.empty()) {
            std::cerr << "Server file does not exist." << std::endl;
            // The manager stays open for another choice; the operator learns why this one failed.
            onError(PlainTextForDialog("Event log " + text.toStdString() + " could not be loaded from the server. " +
                                       manager->DownloadFailure()),
                    "Load Failed");
            return;
        }
        showManager->SelectChangeLog(name);
        manager->RemoveOlderLocalLogs();
        manager->RefreshLocalList();
        ReloadCurrentSong();
        MarkChangeLogSaved();
        if (manager == changelogManager) ReleaseChangelogManager();
        emit SignalAttaccaUpdate();
    } catch (const std::exception& failure) {
        onError(PlainTextForDialog(failure.what()), "Load Failed");
    }
}

void MusicalMainController::ChangelogManagerClosing_() { ReleaseChangelogManager(); }

void MusicalMainController::ReleaseChangelogManager() {
    if (!changelogManager) return;
    retiredChangelogManagers.push_back(std::move(changelogManager));
    changelogManager.reset();
    QMetaObject::invokeMethod(this, [this] { retiredChangelogManagers.clear(); }, Qt::QueuedConnection);
}

}  // namespace zarn::qt
