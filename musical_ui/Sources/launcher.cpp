#include "musical_ui/Sources/launcher.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QQuickItem>
#include <QWindow>
#include <atomic>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <utility>

#include "core/Sources/changelog/change_log_exceptions.h"
#include "core/Sources/common/file_io.h"
#include "current_show/Sources/current_show.h"
#include "kit/log_text.h"
#include "musical_ui/Sources/player_factory.h"
#include "musical_ui/Sources/termination_signals.h"
#include "musical_ui/controllers/Sources/musical_main_controller.h"
#include "musical_ui/controllers/Sources/show_downloader_controller.h"
#include "musical_ui/controllers/Sources/show_manager.h"
#include "musical_ui/controllers/Sources/unsaved_changes_prompt.h"
#include "network_api/Sources/network_api_interface.h"
#include "network_api/Sources/reply_wait.h"
#include "network_api/Sources/service_endpoints.h"
#include "qml/com/tallowmere/zarn_ui/dialog_controller.h"
#include "qml/com/tallowmere/zarn_ui/input_dialog_controller.h"
#include "zarn_paths/paths.h"

namespace zarn::qt {
namespace {

std::atomic<long long> updateCheckIdleTimeoutMs{Launcher::kUpdateCheckIdleTimeout.count()};

}  // namespace

void Launcher::SetUpdateCheckIdleTimeoutForTesting(std::chrono::milliseconds timeout) {
    updateCheckIdleTimeoutMs = timeout.count() > 0 ? timeout.count() : kUpdateCheckIdleTimeout.count();
}

Launcher::Launcher(QQmlApplicationEngine* engine_, std::unique_ptr<PlayerFactory> factory_, QObject* parent)
    : QObject(parent), factory(std::move(factory_)), engine(engine_) {
    const std::string dataFolder =
        (std::filesystem::path(paths::UserDataBasePath().toStdString()) / factory->shortName.toStdString()).string();
    MakeDirectoryIfNeeded(dataFolder);

    // Without a current show there is nothing to check.
    ApplyServiceKeys(dataFolder);
    startReading = ReadCurrentShowWithReason(dataFolder);
    const std::optional<CurrentShow> show = startReading->show;
    DownloadPlan plan;
    WebIdentity identity;
    if (show) {
        identity = ReadWebIdentity(dataFolder, &*show, factory->productType);
        plan = CheckWithWaitingWindow(identity, show->showFolder);
    }
    if (!plan.entries.empty()) {
        ShowDownloaderController* window = downloadWindow.get();
        connect(window, &ShowDownloaderController::downloadComplete, this, &Launcher::DownloadWindowDone_,
                Qt::QueuedConnection);
        connect(window, &ShowDownloaderController::Cancelled, this, &Launcher::DownloadWindowDone_,
                Qt::QueuedConnection);
        connect(window, &ShowDownloaderController::Closing, this, &Launcher::DownloadWindowDone_,
                Qt::QueuedConnection);
        connect(window, &ShowDownloaderController::workerFinished, this, &Launcher::DownloadWorkerFinished_,
                Qt::QueuedConnection);
        updateNotice = BuildUpdateMessage(plan);
        // The show folder itself: the plan was checked against it.
        window->Download(show->showFolder, std::make_unique<DownloadPlan>(std::move(plan)), false, identity);
        return;
    }
    try {
        LaunchKeMainController();
    } catch (const CL::ChangeLogVersionError& error) {
        mainController.reset();
        ShowError(std::string("Loading show edits failed with the following error: ") + error.what() +
                      ". \n\nBecause the error is related to log versioning, you may be able to fix this issue by "
                      "downloading the latest version of the application from the ZARN website.",
                  "Loading Edits Failed");
    }
}

Launcher::~Launcher() {
    factory.reset();
    downloadWindow.reset();
    mainController.reset();
    DropSavePrompt();
}

DownloadPlan Launcher::CheckForShowUpdates(const WebIdentity& identity, const std::string& showFolder) {
    networking::NetworkApiInterface client(networking::ServiceEndpoints::Current().firstApiBase);
    client.SetLicenseInfo(identity.accountHash, factory->productType);
    client.SetIdleTimeout(std::chrono::milliseconds(updateCheckIdleTimeoutMs.load()));
    const auto result = client.GetAllShowFiles();
    if (result.code != networking::NetworkApiInterface::API_SUCCESS) {
        std::string message = result.GetDisplayMessage();
        if (message.empty()) message = "No error message. Possible network failure.";
        // The service's text, escaped: one whole line.
        std::cerr << "Getting file list failed: " << kit::EscapeForLog(message) << std::endl;
    }
    if (!result.value) return {};
    return ValidateDownloadPlan(GetDownloadPlan(*result.value), showFolder);
}

DownloadPlan Launcher::CheckWithWaitingWindow(const WebIdentity& identity, const std::string& showFolder) {
    // A slow service must not leave the operator with nothing on screen: the
    // download window is up at once, waiting, and Cancel skips the check.
    downloadWindow = std::make_unique<ShowDownloaderController>(engine, nullptr, nullptr, factory->productType);
    ShowDownloaderController* window = downloadWindow.get();
    // On screen now, not once the wait below gets round to it.
    if (QObject* shown = window->GetQmlObject()) QCoreApplication::sendPostedEvents(shown, QEvent::MetaCall);
    window->SetStatus(kUpdateCheckStatus);
    bool skipped = false;
    const auto skip = [&skipped] {
        skipped = true;
        networking::AbortWaitingReplies();
    };
    const QMetaObject::Connection cancelled = connect(window, &ShowDownloaderController::Cancelled, this, skip);
    const QMetaObject::Connection closed = connect(window, &ShowDownloaderController::Closing, this, skip);
    DownloadPlan plan = CheckForShowUpdates(identity, showFolder);
    disconnect(cancelled);
    disconnect(closed);
    if (skipped) {
        std::cerr << "The update check was skipped; the show opens on the files that are there" << std::endl;
        plan = {};
    }
    if (plan.entries.empty()) {
        // Nothing to fetch: the waiting window goes now, its object once
        // this call is over.
        if (QObject* shown = window->GetQmlObject()) shown->setProperty("visible", false);
        downloadWindow.release()->deleteLater();
    }
    return plan;
}

QString Launcher::BuildUpdateMessage(const DownloadPlan& plan) {
    QString logVersion;
    bool showFiles = false;
    for (const DownloadPlanEntry& entry : plan.entries) {
        if (entry.file_type == "LOG") {
            logVersion = QStringLiteral("%1.%2").arg(entry.major_version).arg(entry.minor_version);
        } else {
            showFiles = true;
        }
    }
    if (!logVersion.isEmpty()) {
        return QStringLiteral("The event log has been updated to version ") + logVersion +
               (showFiles ? QStringLiteral(" and the show files have been repaired or updated to the latest version.")
                          : QStringLiteral("."));
    }
    if (showFiles) return QStringLiteral("The show files have been repaired or updated to the latest version.");
    return {};
}

void Launcher::DownloadWindowDone_() {
    if (mainController || !downloadWindow) return;
    if (downloadWindow->IsWorkerRunning()) {
        // Never join a running flow on the GUI thread: stop it and wait for
        // its end to arrive.
        downloadWindow->Cancel_();
        launchPending = true;
        return;
    }
    StartMainWindow();
}

void Launcher::DownloadWorkerFinished_() {
    if (launchPending) StartMainWindow();
}

void Launcher::StartMainWindow() {
    launchPending = false;
    LaunchKeMainController();
}

void Launcher::LaunchKeMainController() {
    if (mainController) return;  // a second engine must never be built
    if (downloadWindow) {
        // This may run inside the window's own signal: it goes later.
        ShowDownloaderController* window = downloadWindow.release();
        disconnect(window, nullptr, this, nullptr);
        window->deleteLater();
    }
    mainController =
        std::make_unique<MusicalMainController>(engine, factory.get(), std::exchange(startReading, std::nullopt));
    connect(mainController.get(), SIGNAL(Closing()), this, SLOT(ClosingSaveQuery()));
    connect(mainController.get(), SIGNAL(SaveCompleted()), this, SLOT(CloseAfterSave()));
    // A failed save keeps the program running with its edits.
    connect(mainController.get(), SIGNAL(SaveFailed()), this, SLOT(NegateClose()));
    if (!updateNotice.isEmpty()) mainController->onInformation(updateNotice.toStdString(), "Files Were Updated");
}

void Launcher::CloseApp() { QCoreApplication::exit(0); }

void Launcher::RaiseWindow() {
    QObject* front = mainController ? mainController->GetQmlObject()
                                    : (downloadWindow ? downloadWindow->GetQmlObject() : nullptr);
    auto* window = qobject_cast<QWindow*>(front);
    std::cout << "Window raised for a second start" << std::endl;
    if (!window) return;
    if (window->windowState() & Qt::WindowMinimized) window->showNormal();
    else window->show();
    window->raise();
    window->requestActivate();
}

void Launcher::ClosingSaveQuery() {
    if (!mainController || !mainController->HasUnsavedEditsToLose()) {
        CloseApp();
        return;
    }
    closing = true;
    QObject* prompt = ShowSavePrompt(QStringLiteral("Save and Close"), QStringLiteral("Close Without Saving"));
    if (!prompt) return;
    connect(prompt, SIGNAL(accepted()), mainController.get(), SLOT(onSaveButton()));
    connect(prompt, SIGNAL(cancelled()), this, SLOT(CloseApp()));
    connect(prompt, SIGNAL(negated()), this, SLOT(NegateClose()));
}

bool Launcher::IsCloseQuestionOpen() const {
    QObject* window = savePrompt ? savePrompt->GetQmlObject() : nullptr;
    return closing && window && window->property("visible").toBool();
}

void Launcher::CloseRequestedBySignal(int signalNumber) {
    const char* name = TerminationSignalName(signalNumber);
    if (!IsCloseQuestionOpen()) {
        ClosingSaveQuery();
        if (IsCloseQuestionOpen()) {
            std::cerr << name << " received: the program asks what to do with the unsaved edits before it closes; "
                      << "SIGINT (Ctrl+C) or SIGTERM again while the question is open closes without saving."
                      << std::endl;
        }
        return;
    }
    if (signalNumber != SIGINT && signalNumber != SIGTERM) {
        // A hangup repeats by itself (the shell passes it on, and the system
        // sends it again as the shell ends): it is no second request.
        std::cerr << name << " received while the question about unsaved edits is open: it stays open." << std::endl;
        return;
    }
    if (mainController && mainController->HasUnsavedEditsToLose()) {
        std::string version;
        try {
            if (const auto shows = mainController->GetShowManager()) version = shows->GetLogVersion();
        } catch (const std::exception&) {
            // The log is still named, less exactly.
        }
        const std::string log = version.empty() ? "the event log in use" : "event log version " + version;
        std::cerr << name << " received while the question about unsaved edits was open: the program closed "
                  << "without saving; the unsaved edits to " << log << " were dropped." << std::endl;
    }
    CloseApp();
}

void Launcher::CloseAfterSave() {
    if (closing) CloseApp();
}

void Launcher::NegateClose() { closing = false; }

void Launcher::PromptClosed_() {
    // The answer's own signal follows the close and runs first.
    QMetaObject::invokeMethod(this, &Launcher::NegateClose, Qt::QueuedConnection);
}

void Launcher::deleteSavePromptDialog() {
    if (QObject* answered = sender()) answered->deleteLater();
}

QObject* Launcher::ShowSavePrompt(const QString& acceptText, const QString& cancelText) {
    QObject* parentItem = qobject_cast<QQuickItem*>(parent());
    DropSavePrompt();
    savePrompt = ShowUnsavedChangesPrompt(
        engine, parentItem, "You have unsaved changes.  If you quit now, they will be lost forever.", acceptText,
        cancelText, UnsavedChangesDefault::SaveFirst);
    QObject* window = savePrompt->GetQmlObject();
    if (!window) return nullptr;
    connect(window, SIGNAL(accepted()), this, SLOT(deleteSavePromptDialog()));
    connect(window, SIGNAL(cancelled()), this, SLOT(deleteSavePromptDialog()));
    connect(window, SIGNAL(closing(QQuickCloseEvent*)), this, SLOT(PromptClosed_()));
    return window;
}

void Launcher::DropSavePrompt() {
    if (!savePrompt) return;
    // The prompt's controller leaves its window behind: the window goes
    // with it, so an earlier question never lingers behind the next one.
    if (QObject* window = savePrompt->GetQmlObject()) {
        disconnect(window, nullptr, this, nullptr);
        if (mainController) disconnect(window, nullptr, mainController.get(), nullptr);
        window->setProperty("visible", false);
        window->deleteLater();
    }
    savePrompt.reset();
}

void Launcher::ShowError(const std::string& message, const std::string& title, QObject* parent_) {
    messageDialog.reset();
    messageDialog = std::make_unique<DialogController>(message, title, 0, parent_, engine);
}

}  // namespace zarn::qt
