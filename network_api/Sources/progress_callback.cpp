#include "network_api/Sources/progress_callback.h"

#include <chrono>
#include <iomanip>
#include <iostream>
#include <sstream>

namespace zarn::networking {

namespace {

double SecondsNow() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()) / 1000.0;
}

}  // namespace

ProgressCallback::ProgressCallback(const std::string& name)
    : name(name), metrics(std::make_shared<DownloadMetrics>()), metricsMutex(std::make_shared<std::mutex>()) {
    metrics->startTime = SecondsNow();
}

ProgressCallback::~ProgressCallback() = default;

double ProgressCallback::operator()(int64_t total, int64_t received, int64_t c, int64_t d) {
    {
        std::lock_guard lock(*metricsMutex);
        ++metrics->callbacks;
        if (verbosity >= 3) {
            std::ostringstream line;
            line << "Callback (" << metrics->callbacks << ") " << total << "\t" << received << "\n";
            std::cout << line.str() << std::flush;
        }
        metrics->totalDownload = received;
    }
    if (guiCallback && guiCallback->progress) guiCallback->progress(name, received, total);
    DataCallback_(total, received, c, d);
    return 0.0;
}

void ProgressCallback::DataCallback_(int64_t, int64_t, int64_t, int64_t) {}

void ProgressCallback::DownloadComplete() {
    // Up to 16 threads complete at once: format into a stream of our own
    // rather than changing the locale and precision of std::cout.
    std::ostringstream line;
    line.imbue(std::locale(std::locale::classic(), new comma_numpunct));
    {
        std::lock_guard lock(*metricsMutex);
        metrics->endTime = SecondsNow();
        metrics->downloadTime = metrics->endTime - metrics->startTime;
        if (verbosity < 1) return;
        const double mebibytes = static_cast<double>(metrics->totalDownload) / 1024 / 1024;
        line << "[" << name << "] Download Complete: callbacks: " << metrics->callbacks
             << " totalDownload: " << mebibytes << " time: " << metrics->downloadTime << " Down Mbps: "
             << std::setprecision(2)
             << static_cast<double>(metrics->totalDownload) / metrics->downloadTime * 8 / 1024 / 1024 << "\n";
    }
    std::cout << line.str() << std::flush;
}

void ProgressCallback::DownloadFailed(int code, const std::string& reason) {
    const std::string text = "Download failed with code " + std::to_string(code) + ": " + reason;
    if (guiCallback && guiCallback->downloadFailed) guiCallback->downloadFailed(text);
    if (verbosity >= 1) std::cout << text + "\n" << std::flush;
}

DownloadMetrics ProgressCallback::GetMetrics() const {
    std::lock_guard lock(*metricsMutex);
    return *metrics;
}

void ProgressCallback::SetGuiCallback(std::shared_ptr<DownloadCallbacks> callbacks) {
    guiCallback = std::move(callbacks);
}

}  // namespace zarn::networking
