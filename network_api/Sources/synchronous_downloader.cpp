#include "network_api/Sources/synchronous_downloader.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <system_error>

#include "network_api/Sources/redacted_url.h"
#include "network_api/Sources/reply_wait.h"

namespace zarn::networking {

namespace {

// What Qt may hold of a reply before the socket is throttled: up to 16
// transfers run at once and a fast sender must not fill the memory.
constexpr qint64 kReadBufferBytes = 1 << 20;

void PrintLine(const std::string& text) { std::cout << text + "\n" << std::flush; }

}  // namespace

SynchronousDownloader::SynchronousDownloader() : idleTimeout_(DefaultIdleTimeout()) {}
SynchronousDownloader::~SynchronousDownloader() = default;
SynchronousDownloader::SynchronousDownloader(SynchronousDownloader&&) noexcept = default;
SynchronousDownloader& SynchronousDownloader::operator=(SynchronousDownloader&&) noexcept = default;

DownloadOutcome SynchronousDownloader::Download(const std::string& url, const std::string& path,
                                                std::unique_ptr<ProgressCallback> callback) {
    callback_ = std::move(callback);
    DownloadOutcome outcome;
    const auto fail = [&](int code, const std::string& reason) {
        outcome.error = reason;
        if (callback_) callback_->DownloadFailed(code, reason);
    };

    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        fail(0, "Failed to open output file");
        return outcome;
    }

    QNetworkAccessManager manager;
    const QUrl target(QString::fromStdString(url), QUrl::TolerantMode);
    QNetworkReply* reply = manager.get(QNetworkRequest(target));
    reply->setReadBufferSize(kReadBufferBytes);

    bool writeFailed = false;
    const auto drain = [&] {
        if (writeFailed || !reply->isOpen()) return;
        const QByteArray chunk = reply->readAll();
        if (chunk.isEmpty()) return;
        if (file.write(chunk) != chunk.size()) {
            writeFailed = true;
            reply->abort();
            return;
        }
        outcome.bytes += chunk.size();
    };
    QObject::connect(reply, &QNetworkReply::readyRead, reply, drain);
    if (callback_) {
        QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [this, reply](qint64 received, qint64 total) {
            // Qt reports the received count as the total at the end of a
            // reply without a length: that total was never known.
            if (total <= 0 || !reply->header(QNetworkRequest::ContentLengthHeader).isValid()) return;
            try {
                (*callback_)(total, received, 0, 0);
            } catch (const std::exception& e) {
                // Nothing may leave a slot of the event loop.
                std::cerr << "Progress report failed: " << e.what() << std::endl;
            }
        });
    }

    PrintLine("Downloading file \"" + path + "\" now.");
    const ReplyWait wait = WaitForReply(*reply, idleTimeout_);
    drain();
    PrintLine("\tDownload of file \"" + path + "\" is complete.");

    file.close();
    outcome.networkError = reply->error();
    if (wait == ReplyWait::TimedOut) {
        outcome.timedOut = true;
        fail(0, "Timeout Error");
        // Said only where a caller follows the transfer.
        if (callback_) PrintLine("\tDownload timed out.");
    } else if (writeFailed || file.error() != QFileDevice::NoError) {
        fail(0, "Failed to write output file");
    } else if (reply->error() != QNetworkReply::NoError) {
        outcome.status = HttpStatusOf(*reply);
        const std::string reason =
            RedactedErrorText(reply->errorString(), {target, reply->url(), reply->request().url()}).toStdString();
        fail(reply->error(), reason);
        PrintLine("\tDownload error: " + reason);
    } else {
        outcome.status = HttpStatusOf(*reply);
        if (outcome.status != 200) {
            fail(outcome.status, "HTTP Response not success");
            PrintLine("\tDownload response code: " + std::to_string(outcome.status));
        } else if (callback_) {
            callback_->DownloadComplete();
        }
    }
    reply->deleteLater();
    return outcome;
}

bool ZARNDownloader::Download(const std::string& url, const std::string& path) {
    const std::string temporary = path + ".tmp";
    const DownloadOutcome outcome = SynchronousDownloader().Download(url, temporary);
    std::error_code ignored;
    if (!outcome.Succeeded() || outcome.bytes == 0) {
        std::filesystem::remove(temporary, ignored);
        return false;
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::filesystem::remove(temporary, ignored);
        throw std::runtime_error("Failed to open file for write.");
    }
    return true;
}

}  // namespace zarn::networking
