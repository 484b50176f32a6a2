/*
 * Runs each transfer on its own QThread and hands the result back through success and errorText.
 * DownloadFile starts a thread and stores it; WaitForAllThreads joins them all and turns the first
 * failure into an exception. The two result fields have no lock, so they may be read only after
 * wait().
 */
#include "network_api/Sources/download_thread.h"

#include <filesystem>
#include <iostream>
#include <system_error>

#include "network_api/Sources/synchronous_downloader.h"

namespace zarn_download {

namespace fs = std::filesystem;

DownloadThread::DownloadThread(std::string url, std::string destination,
                               std::shared_ptr<zarn::networking::DownloadCallbacks> callbacks, ExpectedFile expected)
    : url(std::move(url)),
      destination(std::move(destination)),
      callbacks(std::move(callbacks)),
      expected(std::move(expected)) {}

// The thread uses this object's members, so it must have ended before they are destroyed.
DownloadThread::~DownloadThread() { wait(); }

void DownloadThread::run() {
    try {
        Fetch_();
    } catch (const std::exception& e) {
        errorText = e.what();
    } catch (...) {
        errorText = "Unknown failure while downloading \"" + destination + "\".";
    }
    // Fetch_ sets success as its last step, so every other way out of it reaches the cleanup
    // below.
    if (success) return;
    // Only our own temporary file: a folder of that name is not ours.
    std::error_code ignored;
    const std::string temporary = destination + ".tmp";
    // symlink_status doesn't follow links, and the error_code overloads keep a failed cleanup from
    // throwing out of run().
    if (fs::symlink_status(temporary, ignored).type() == fs::file_type::regular) fs::remove(temporary, ignored);
    std::cerr << errorText + "\n" << std::flush;
}

void DownloadThread::Fetch_() {
    const std::string temporary = destination + ".tmp";
    // A leftover link of that name would have the body written through it.
    std::error_code error;
    // This remove may throw, which ends the transfer before anything is written through the link.
    if (fs::symlink_status(temporary, error).type() == fs::file_type::symlink) fs::remove(temporary);
    auto progress = std::make_unique<zarn::networking::ProgressCallback>(destination);
    progress->SetGuiCallback(callbacks);
    const zarn::networking::DownloadOutcome outcome =
        zarn::networking::SynchronousDownloader().Download(url, temporary, std::move(progress));
    // An empty body counts as a failure even when the transfer itself succeeded.
    if (!outcome.Succeeded() || outcome.bytes == 0) {
        errorText = kNetworkErrorText;
        return;
    }
    errorText = CheckDownloadedFile(temporary, expected, destination);
    if (!errorText.empty()) return;
    // Comes after the check, so a refused file never takes the final name. If the rename throws,
    // success stays false and run() removes the temporary file.
    fs::rename(temporary, destination);
    success = true;
}

void DownloadFile(DownloadThreadList& threads, const std::string& url, const std::string& destination,
                  std::shared_ptr<zarn::networking::DownloadCallbacks> callbacks, const ExpectedFile& expected) {
    auto thread = std::make_unique<DownloadThread>(url, destination, std::move(callbacks), expected);
    thread->start(QThread::InheritPriority);
    threads.push_back(std::move(thread));
}

void WaitForAllThreads(DownloadThreadList& threads) {
    const DownloadThread* firstFailed = nullptr;
    for (const auto& thread : threads) {
        // Waits for the later threads even after a failure, so none is still running when the
        // exception leaves.
        thread->wait();
        if (!thread->success && firstFailed == nullptr) firstFailed = thread.get();
    }
    if (firstFailed != nullptr) throw DownloadException(firstFailed->errorText);
    threads.clear();
}

}  // namespace zarn_download
