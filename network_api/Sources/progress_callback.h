#pragma once
// Counts the progress of one transfer, prints a summary when it completes and
// passes progress and failures on to the program's DownloadCallbacks.
#include <cstdint>
#include <locale>
#include <memory>
#include <mutex>
#include <string>

#include "network_api/Sources/download_callbacks.h"
#include "zarn_networking_http_export.h"

namespace zarn::networking {

class ZARN_NETWORKING_HTTP_API ProgressCallback {
public:
    // Groups of three digits separated by ','.
    class comma_numpunct : public std::numpunct<char> {
    protected:
        char do_thousands_sep() const override { return ','; }
        std::string do_grouping() const override { return "\3"; }
    };

    // `name` labels the transfer in printed lines and `progress` calls.
    explicit ProgressCallback(const std::string& name);
    // Copies share the metrics, their mutex and the GUI callbacks.
    ProgressCallback(const ProgressCallback&) = default;
    ProgressCallback& operator=(const ProgressCallback&) = default;

    virtual void DownloadFailed(int code, const std::string& reason);
    virtual ~ProgressCallback();
    virtual void DownloadComplete();

    // One progress report (bytes); always returns 0.
    double operator()(int64_t total, int64_t received, int64_t c, int64_t d);

    DownloadMetrics GetMetrics() const;
    void SetGuiCallback(std::shared_ptr<DownloadCallbacks> callbacks);

    std::string name;
    // 1: summary and failure lines; 3 and up: every progress call too.
    int verbosity = 1;

protected:
    virtual void DataCallback_(int64_t total, int64_t received, int64_t c, int64_t d);

private:
    std::shared_ptr<DownloadMetrics> metrics;
    std::shared_ptr<std::mutex> metricsMutex;
    std::shared_ptr<DownloadCallbacks> guiCallback;
};

}  // namespace zarn::networking
