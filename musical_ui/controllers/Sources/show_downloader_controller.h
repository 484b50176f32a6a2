#pragma once
// The show download window: runs the show download on a worker thread of
// its own and shows its status, throttled progress and errors in the
// ShowDownloader view. Progress arrives concurrently from the download
// threads; one mutex guards the status and the progress bookkeeping, and
// every signal goes out after it is released.
#include <QString>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "musical_ui/Sources/web_identity.h"
#include "musical_ui/controllers/Sources/qml_controller.h"
#include "network_api/Sources/download_plan.h"
#include "networking/Sources/report_progress_callback.h"

class QQuickItem;

namespace zarn::qt {

class ShowDownloaderController : public QmlController, public networking::IReportProgressCallback {
    Q_OBJECT
public:
    // The throttle's time source; tests drive it by hand.
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    // Reports closer together than this are dropped.
    static constexpr std::chrono::milliseconds kProgressInterval{100};

    ShowDownloaderController(QQmlApplicationEngine* engine, QQuickItem* parentItem, QObject* unused,
                             int productType);
    // Sets the cancel flag and waits for a running worker.
    ~ShowDownloaderController() override;

    // Starts the download of `plan` into `showFolder` on the worker and
    // returns at once (a previous worker is waited for first).
    void Download(const std::string& showFolder, std::unique_ptr<DownloadPlan> plan, bool secondGeneration,
                  const WebIdentity& identity);

    void ReportProgress(std::string status) override;
    void ReportProgress(std::string item, uint64_t done, uint64_t total) override;
    void SetStatus(const std::string& text);
    void SetTotalBytes(uint64_t bytes);
    // Shows the error dialog and hides the window, both queued to the view.
    void ReportError(const std::string& text);

    // Replaces the clock and restarts the throttle from its present time.
    void SetClock(Clock clock);
    std::string Status() const;
    bool IsWorkerRunning() const { return workerRunning; }
    bool IsCancelled() const { return cancel; }

signals:
    void progressChanged(double bytesReceived, double total);
    void totalProgressChanged(double bytesReceived, double total);
    void downloadError(const QString& msg);
    void downloadComplete();
    void statusChanged(const QString& status);
    void Closing();
    void Cancelled();
    // The worker has ended (queued to the GUI thread): joining it no longer waits.
    void workerFinished();

public slots:
    void Cancel_();

private slots:
    void DownloadErrorAcknowledged_();

private:
    void RunWorker(std::string showFolder, std::unique_ptr<DownloadPlan> plan, bool secondGeneration,
                   WebIdentity identity);
    void QueueVisible(bool visible);

    struct Progress {
        uint64_t done = 0;
        uint64_t total = 0;
    };

    mutable std::mutex mutex;  // status, itemProgress, receivedTotal, totalBytes, lastProgressTime
    std::string status;
    std::thread worker;
    std::atomic<bool> cancel{false};
    std::atomic<bool> workerRunning{false};
    int productType = 0;
    Clock clock;
    std::chrono::steady_clock::time_point lastProgressTime;
    std::map<std::string, Progress> itemProgress;
    uint64_t receivedTotal = 0;
    uint64_t totalBytes = 0;
};

}  // namespace zarn::qt
