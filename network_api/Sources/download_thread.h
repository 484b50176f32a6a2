#pragma once
// One file of a show download on a thread of its own: fetched into
// "<destination>.tmp" and renamed into place only when it is whole, so an
// interrupted or refused transfer never replaces the file under its final name.
#include <QThread>
#include <memory>
#include <string>
#include <vector>

#include "network_api/Sources/download_callbacks.h"
#include "network_api/Sources/download_exception.h"
#include "network_api/Sources/downloaded_file_check.h"
#include "zarn_networking_http_export.h"

namespace zarn_download {

// The text of every failed transfer, as the operator sees it.
inline constexpr const char* kNetworkErrorText =
    "There has been a network error. Please check your network connection and try again.";

class ZARN_NETWORKING_HTTP_API DownloadThread : public QThread {
    Q_OBJECT

public:
    DownloadThread(std::string url, std::string destination,
                   std::shared_ptr<zarn::networking::DownloadCallbacks> callbacks, ExpectedFile expected = {});
    // Waits for the thread to end, so a list can be released at any time.
    ~DownloadThread() override;

    // Read only after the thread has ended.
    bool success = false;
    std::string errorText;

    const std::string url;
    const std::string destination;
    const std::shared_ptr<zarn::networking::DownloadCallbacks> callbacks;
    const ExpectedFile expected;

protected:
    // Nothing escapes: any failure, a failed rename included, ends as
    // `errorText` (also printed to standard error) with the ".tmp" removed.
    void run() override;

private:
    void Fetch_();
};

using DownloadThreadList = std::vector<std::unique_ptr<DownloadThread>>;

// Starts a thread for the file at the priority of the caller and appends it
// to `threads`. Returns at once.
ZARN_NETWORKING_HTTP_API void DownloadFile(DownloadThreadList& threads, const std::string& url,
                                           const std::string& destination,
                                           std::shared_ptr<zarn::networking::DownloadCallbacks> callbacks,
                                           const ExpectedFile& expected = {});

// Waits for every thread of `threads`. When all succeeded the list is
// emptied; otherwise it keeps its ended threads and DownloadException
// carries the text of the first failed one in list order.
ZARN_NETWORKING_HTTP_API void WaitForAllThreads(DownloadThreadList& threads);

}  // namespace zarn_download
