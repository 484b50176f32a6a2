#pragma once
// One blocking HTTP GET into a local file, streamed to the file as it
// arrives, with an idle time-out, reporting to an optional ProgressCallback.
// Everything runs on the calling thread in a nested event loop, so each
// download thread runs its own.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "network_api/Sources/progress_callback.h"
#include "zarn_networking_http_export.h"

namespace zarn::networking {

// What became of one transfer.
struct DownloadOutcome {
    int status = 0;         // HTTP status; 0 without a complete reply
    int networkError = 0;   // QNetworkReply::NetworkError; 0 for none
    bool timedOut = false;  // the idle time-out passed without a byte
    // The reason given to DownloadFailed (URL query removed); empty when the
    // transfer ended with status 200 and the whole body in the file.
    std::string error;
    int64_t bytes = 0;  // body bytes written to the file

    bool Succeeded() const { return error.empty() && status == 200; }
};

class ZARN_NETWORKING_HTTP_API SynchronousDownloader {
public:
    SynchronousDownloader();
    ~SynchronousDownloader();
    SynchronousDownloader(SynchronousDownloader&&) noexcept;
    SynchronousDownloader& operator=(SynchronousDownloader&&) noexcept;
    SynchronousDownloader(const SynchronousDownloader&) = delete;
    SynchronousDownloader& operator=(const SynchronousDownloader&) = delete;

    // A transfer with no byte arriving for this long is abandoned; the
    // default is DefaultIdleTimeout() when the downloader is made.
    void SetIdleTimeout(std::chrono::milliseconds timeout) { idleTimeout_ = timeout; }

    // GETs `url` into `path` (created or truncated). Only a 200 reply that
    // arrived whole counts as success; a failure of any kind (the file,
    // the network, the idle time-out, another status) goes to the callback's
    // DownloadFailed and into the outcome. Never throws for such failures.
    DownloadOutcome Download(const std::string& url, const std::string& path,
                             std::unique_ptr<ProgressCallback> callback = nullptr);

private:
    std::unique_ptr<ProgressCallback> callback_;
    std::chrono::milliseconds idleTimeout_;
};

// Fetches single files for the program (a change log from the service):
// into "<path>.tmp", then renamed over `path` only after a 200 reply with a
// body, so a failed download leaves a good file as it was.
class ZARN_NETWORKING_HTTP_API ZARNDownloader {
public:
    ZARNDownloader() = default;
    ZARNDownloader(ZARNDownloader&&) noexcept = default;
    ZARNDownloader& operator=(ZARNDownloader&&) noexcept = default;
    ZARNDownloader(const ZARNDownloader&) = delete;
    ZARNDownloader& operator=(const ZARNDownloader&) = delete;

    // True when `path` now holds the body. False leaves `path` unchanged and
    // no "<path>.tmp" behind. A failed rename throws std::runtime_error
    // "Failed to open file for write.".
    bool Download(const std::string& url, const std::string& path);
};

}  // namespace zarn::networking
