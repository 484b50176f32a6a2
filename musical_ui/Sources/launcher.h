#pragma once
// The start and close sequence: makes the per-product data folder, asks the
// web service whether the current show's files need fetching (then shows the
// download window first), starts the main window controller, shows the
// start-up notices and errors, and decides what happens when the main window
// asks to close. It owns the product for the whole run.
#include <QObject>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "current_show/Sources/current_show.h"
#include "musical_ui/Sources/web_identity.h"
#include "network_api/Sources/download_plan.h"

class QQmlApplicationEngine;

namespace zarn {
class PlayerFactory;
}

namespace zarn::qt {

class DialogController;
class InputDialogController;
class MusicalMainController;
class ShowDownloaderController;

class Launcher : public QObject {
    Q_OBJECT
public:
    // The update check gives up after this long without a byte from the
    // service, so a silent service cannot hold the start for long.
    static constexpr std::chrono::milliseconds kUpdateCheckIdleTimeout{15000};
    // The download window's status while the update check waits.
    static constexpr const char* kUpdateCheckStatus =
        "Checking the service for updates of the show. Cancel skips the check.";

    Launcher(QQmlApplicationEngine* engine, std::unique_ptr<PlayerFactory> factory, QObject* parent);
    // The product goes first, then the download window, then the main window
    // controller.
    ~Launcher() override;

    MusicalMainController* GetMainController() const { return mainController.get(); }
    ShowDownloaderController* GetDownloadWindow() const { return downloadWindow.get(); }
    DialogController* GetMessageDialog() const { return messageDialog.get(); }
    InputDialogController* GetSavePrompt() const { return savePrompt.get(); }
    const QString& GetUpdateNotice() const { return updateNotice; }
    bool IsClosing() const { return closing; }
    // The question about unsaved edits before closing is on screen.
    bool IsCloseQuestionOpen() const;

    // The file list of the show; the part of the plan the folder lacks or
    // holds out of date (empty when the request failed).
    DownloadPlan CheckForShowUpdates(const WebIdentity& identity, const std::string& showFolder);
    static QString BuildUpdateMessage(const DownloadPlan& plan);
    QObject* ShowSavePrompt(const QString& acceptText, const QString& cancelText);
    void ShowError(const std::string& message, const std::string& title, QObject* parent = nullptr);

    // Tests shorten the update check's idle time-out.
    static void SetUpdateCheckIdleTimeoutForTesting(std::chrono::milliseconds timeout);

public slots:
    // Starts the main window, once: later calls do nothing.
    void LaunchKeMainController();
    // Ends the event loop with exit code 0.
    void CloseApp();
    // Brings the program's window (the download window while it is up) to
    // the front: a second start asked for it.
    void RaiseWindow();
    void ClosingSaveQuery();
    // A close request from a signal (SIGINT, SIGTERM, SIGHUP): asks as the
    // window's close button does. Only SIGINT or SIGTERM while the question
    // is still on screen closes without asking (Ctrl+C pressed again), and
    // standard error names the change log whose unsaved edits were dropped.
    // A hangup never forces: closing a terminal delivers it more than once.
    void CloseRequestedBySignal(int signalNumber);
    void CloseAfterSave();
    void NegateClose();
    void deleteSavePromptDialog();

private slots:
    // The download window is done (finished, cancelled, acknowledged or
    // closed): the main window starts once its worker has ended.
    void DownloadWindowDone_();
    void DownloadWorkerFinished_();
    // The prompt's window went away: unless an answer ends the program
    // first, the close is off.
    void PromptClosed_();

private:
    void StartMainWindow();
    // Removes the unsaved-changes prompt and its window.
    void DropSavePrompt();
    // The update check with the download window up and waiting meanwhile;
    // the window stays only when there is something to fetch.
    DownloadPlan CheckWithWaitingWindow(const WebIdentity& identity, const std::string& showFolder);

    std::unique_ptr<InputDialogController> savePrompt;
    bool closing = false;
    std::unique_ptr<DialogController> messageDialog;
    QString updateNotice;
    std::unique_ptr<MusicalMainController> mainController;
    std::unique_ptr<ShowDownloaderController> downloadWindow;
    std::unique_ptr<PlayerFactory> factory;
    QQmlApplicationEngine* engine = nullptr;
    bool launchPending = false;
    // The current show as the start read it, handed to the main window.
    std::optional<CurrentShowReading> startReading;
};

}  // namespace zarn::qt
