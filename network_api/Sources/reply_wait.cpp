#include "network_api/Sources/reply_wait.h"

#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <vector>

namespace zarn::networking {

namespace {

std::atomic<int64_t> idleTimeoutOverrideMs{0};

// The replies being waited for on this thread, innermost last.
thread_local std::vector<QNetworkReply*> waitingReplies;

}  // namespace

std::chrono::milliseconds DefaultIdleTimeout() {
    const int64_t value = idleTimeoutOverrideMs.load();
    return value > 0 ? std::chrono::milliseconds(value) : kDefaultIdleTimeout;
}

void SetDefaultIdleTimeoutForTesting(std::chrono::milliseconds timeout) {
    idleTimeoutOverrideMs = timeout.count() > 0 ? timeout.count() : 0;
}

ReplyWait WaitForReply(QNetworkReply& reply, std::chrono::milliseconds idleTimeout) {
    if (reply.isFinished()) return ReplyWait::Finished;
    QEventLoop loop;
    QTimer idle;
    idle.setSingleShot(true);
    idle.setTimerType(Qt::PreciseTimer);
    bool timedOut = false;
    const auto restart = [&idle] { idle.start(); };
    QObject::connect(&reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&reply, &QNetworkReply::downloadProgress, &idle, restart);
    QObject::connect(&reply, &QNetworkReply::uploadProgress, &idle, restart);
    QObject::connect(&reply, &QNetworkReply::metaDataChanged, &idle, restart);
    QObject::connect(&idle, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply.abort();
        loop.quit();
    });
    idle.start(idleTimeout);
    // The reply may have finished between the test above and the connections.
    if (!reply.isFinished()) {
        waitingReplies.push_back(&reply);
        loop.exec();
        std::erase(waitingReplies, &reply);
    }
    return timedOut ? ReplyWait::TimedOut : ReplyWait::Finished;
}

void AbortWaitingReplies() {
    // abort() finishes the reply, which ends its wait; a copy, as the waits
    // unwind while it runs.
    const std::vector<QNetworkReply*> replies = waitingReplies;
    for (QNetworkReply* reply : replies) {
        if (std::find(waitingReplies.begin(), waitingReplies.end(), reply) != waitingReplies.end()) reply->abort();
    }
}

bool IsTransportFailure(const QNetworkReply& reply) {
    const int error = reply.error();
    // Qt numbers connection errors 1-99 and proxy errors 101-199; content,
    // protocol and server errors (200 up) come with an HTTP status.
    return error > 0 && error < 200;
}

int HttpStatusOf(const QNetworkReply& reply) {
    if (IsTransportFailure(reply)) return 0;
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return status.isValid() ? status.toInt() : 0;
}

}  // namespace zarn::networking
