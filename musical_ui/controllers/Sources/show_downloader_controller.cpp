/*
 * Runs a show download on one worker thread and passes its status, progress and errors to a QML
 * window. Download starts the thread; RunWorker ties the download's callbacks to this object's
 * methods, which update the shared state under the mutex and then emit signals that the
 * constructor linked to the window. A finished run emits downloadComplete, an unfinished one goes
 * through Cancel_, and a failed one through ReportError. In each of these cases workerFinished
 * comes last.
 */
#include "musical_ui/controllers/Sources/show_downloader_controller.h"

#include <QMetaObject>
#include <QPointer>
#include <QQuickWindow>
#include <exception>
#include <iostream>

#include "musical_ui/controllers/Sources/dialog_text.h"
#include "musical_ui/controllers/Sources/qml_invoke.h"
#include "network_api/Sources/download_callbacks.h"
#include "network_api/Sources/download_exception.h"
#include "network_api/Sources/show_download.h"

namespace zarn::qt {
namespace {

const QUrl kWindowUrl(QStringLiteral("qrc:/qt/qml/com/tallowmere/musical_ui/qml/ShowDownloader.qml"));

}  // namespace

// The initialiser of lastProgressTime calls clock, so clock must stay declared before it in the
// class. The throttle therefore counts from construction.
ShowDownloaderController::ShowDownloaderController(QQmlApplicationEngine* engine_, QQuickItem* parentItem,
                                                   QObject* /*unused*/, int productType_)
    : QmlController(engine_, kWindowUrl, parentItem, true, {}),
      productType(productType_),
      clock([] { return std::chrono::steady_clock::now(); }),
      lastProgressTime(clock()) {
    if (!qmlObject) return;
    QueueVisible(true);
    ConnectByName(qmlObject, SIGNAL(cancel()), this, SLOT(Cancel_()));
    ConnectByName(qmlObject, SIGNAL(downloadErrorAcknowledged()), this, SLOT(DownloadErrorAcknowledged_()));
    ConnectByName(qmlObject, SIGNAL(closing(QQuickCloseEvent*)), this, SIGNAL(Closing()));
    ConnectByName(this, SIGNAL(statusChanged(QString)), qmlObject, SIGNAL(statusChanged(QString)));
    ConnectByName(this, SIGNAL(downloadError(QString)), qmlObject, SIGNAL(downloadError(QString)));
    ConnectByName(this, SIGNAL(totalProgressChanged(double,double)), qmlObject,
                  SIGNAL(totalProgressChanged(double,double)));
    ConnectByName(this, SIGNAL(progressChanged(double,double)), qmlObject, SIGNAL(progressChanged(double,double)));
}

ShowDownloaderController::~ShowDownloaderController() {
    if (worker.joinable()) {
        // The worker uses this object, so it must end first. Without the flag the join would wait
        // for the whole download.
        cancel = true;
        worker.join();
    }
}

void ShowDownloaderController::Download(const std::string& showFolder, std::unique_ptr<DownloadPlan> plan,
                                        bool secondGeneration, const WebIdentity& identity) {
    // Waits without cancelling, so a run in progress ends in its own time. Assigning to a
    // std::thread that is still joinable would terminate the program.
    if (worker.joinable()) worker.join();
    // Raised before the thread starts, or a quick worker could clear it first and leave it stuck
    // at true.
    workerRunning = true;
    try {
        // The thread gets its own copies of the folder and identity and takes over the plan, so
        // nothing of the caller's has to outlive this call.
        worker = std::thread(&ShowDownloaderController::RunWorker, this, showFolder, std::move(plan),
                             secondGeneration, identity);
    } catch (...) {
        workerRunning = false;
        throw;
    }
}

void ShowDownloaderController::RunWorker(std::string showFolder, std::unique_ptr<DownloadPlan> plan,
                                         bool secondGeneration, WebIdentity identity) {
    auto callbacks = std::make_shared<networking::DownloadCallbacks>();
    callbacks->status = [this](std::string text) { SetStatus(text); };
    callbacks->downloadFailed = [this](std::string text) { ReportProgress(std::move(text)); };
    callbacks->progress = [this](std::string item, int64_t done, int64_t total) {
        // A count of -1 cast to uint64_t would become 18446744073709551615, hence the clamp. A
        // total clamped to 0 makes ReportProgress drop the report.
        ReportProgress(std::move(item), done < 0 ? 0 : static_cast<uint64_t>(done),
                       total < 0 ? 0 : static_cast<uint64_t>(total));
    };
    callbacks->totalBytes = [this](uint64_t bytes) { SetTotalBytes(bytes); };
    callbacks->error = [this](std::string text) { ReportError(text); };
    try {
        const bool finished =
            secondGeneration
                ? zarn_download::PerformShowDownload2(callbacks, &cancel, showFolder, productType, plan.get(),
                                                      identity.portalBearerToken, identity.customerName,
                                                      identity.showName, identity.showCopyId)
                : zarn_download::PerformShowDownload(identity.accountHash, callbacks, &cancel, showFolder,
                                                     plan.get());
        // After a cancel from the window, a false result runs Cancel_ again here, so receivers can
        // see Cancelled twice.
        if (finished) {
            emit downloadComplete();
        } else {
            Cancel_();
        }
    } catch (const zarn_download::DownloadException& failure) {
        ReportError(failure.what());
    } catch (const std::exception& failure) {
        std::cerr << "An error occured: " << failure.what() << std::endl;
        ReportError(failure.what());
        SetStatus("Error!");
    }
    callbacks.reset();
    plan.reset();
    // Cleared before the signal, so that IsWorkerRunning is already false for whoever receives it.
    workerRunning = false;
    emit workerFinished();
}

void ShowDownloaderController::QueueVisible(bool visible) {
    if (!qmlObject) return;
    QPointer<QObject> window = qmlObject;
    // Queued because the worker calls this too, and the window may be changed only on its own
    // thread.
    QMetaObject::invokeMethod(
        qmlObject, [window, visible] {
            if (window) window->setProperty("visible", visible);
        },
        Qt::QueuedConnection);
}

void ShowDownloaderController::SetStatus(const std::string& text) {
    {
        // The lock ends before the emit: a directly connected slot that calls Status() would
        // otherwise lock the same mutex twice and hang.
        std::lock_guard lock(mutex);
        status = text;
    }
    emit statusChanged(QString::fromStdString(text));
}

void ShowDownloaderController::ReportProgress(std::string text) { SetStatus(text); }

void ShowDownloaderController::ReportProgress(std::string item, uint64_t done, uint64_t total) {
    if (total == 0) return;
    double itemDone = 0;
    double itemTotal = 0;
    bool sendTotal = false;
    double received = 0;
    double all = 0;
    {
        std::lock_guard lock(mutex);
        const auto now = clock();
        // `done` is a running count, not an increment, so the next accepted report makes up for a
        // dropped one.
        if (now < lastProgressTime + kProgressInterval) return;
        itemDone = static_cast<double>(done);
        itemTotal = static_cast<double>(total);
        if (totalBytes != 0) {
            // A new item starts at 0. With one item at 300 and another at 200 the sum is 500; if
            // the first restarts and reports 50, it becomes 500 - 300 + 50 = 250.
            Progress& known = itemProgress[item];
            // A file that restarts reports less than before: the sum follows it down.
            receivedTotal = receivedTotal - known.done + done;
            known = {done, total};
            received = static_cast<double>(receivedTotal);
            all = static_cast<double>(totalBytes);
            lastProgressTime = now;
            sendTotal = true;
        }
    }
    emit progressChanged(itemDone, itemTotal);
    if (sendTotal) emit totalProgressChanged(received, all);
}

void ShowDownloaderController::SetTotalBytes(uint64_t bytes) {
    std::lock_guard lock(mutex);
    totalBytes = bytes;
}

void ShowDownloaderController::ReportError(const std::string& text) {
    // Queued, never blocking: the GUI thread may itself be waiting for this
    // worker. The hide follows the text, so the dialog is up first.
    emit downloadError(QString::fromStdString(PlainTextForDialog(text)));
    QueueVisible(false);
}

void ShowDownloaderController::SetClock(Clock clock_) {
    std::lock_guard lock(mutex);
    clock = std::move(clock_);
    // A time from the old clock could lie ahead of the new one, and reports would be dropped until
    // it caught up.
    lastProgressTime = clock();
}

std::string ShowDownloaderController::Status() const {
    std::lock_guard lock(mutex);
    return status;
}

// Runs on the GUI thread or on the worker. It only raises the flag and does not wait;
// workerFinished tells when the thread is done.
void ShowDownloaderController::Cancel_() {
    QueueVisible(false);
    cancel = true;
    emit Cancelled();
}

// After an error downloadComplete comes from here, once the user has acknowledged it, so that
// signal alone does not mean success.
void ShowDownloaderController::DownloadErrorAcknowledged_() { emit downloadComplete(); }

}  // namespace zarn::qt
