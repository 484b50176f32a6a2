#pragma once
// Waiting for a network reply on the calling thread, shared by every web
// request of this library. A service that accepts a connection and then stays
// silent would otherwise block the caller for good (the launcher's update
// check runs before the event loop does), so the wait ends after a stretch
// with no byte in either direction.
#include <QNetworkReply>
#include <chrono>

#include "zarn_networking_http_export.h"

namespace zarn::networking {

inline constexpr std::chrono::milliseconds kDefaultIdleTimeout{300000};

// The idle time-out new clients start with: kDefaultIdleTimeout unless a
// test has set another. Safe from any thread.
ZARN_NETWORKING_HTTP_API std::chrono::milliseconds DefaultIdleTimeout();
// A zero or negative value restores kDefaultIdleTimeout.
ZARN_NETWORKING_HTTP_API void SetDefaultIdleTimeoutForTesting(std::chrono::milliseconds timeout);

enum class ReplyWait { Finished, TimedOut };

// Runs a local event loop until the reply finishes or `idleTimeout` passes
// without upload or download progress; then the reply is aborted. Other
// events of the thread keep being dispatched meanwhile.
ZARN_NETWORKING_HTTP_API ReplyWait WaitForReply(QNetworkReply& reply, std::chrono::milliseconds idleTimeout);

// Aborts every reply that a WaitForReply on this thread is waiting for (the
// operator skipped the wait); each ends as a transport failure.
ZARN_NETWORKING_HTTP_API void AbortWaitingReplies();

// A transport failure: no reply, or a connection, TLS or proxy error, even
// when a status line had arrived before the body broke off.
ZARN_NETWORKING_HTTP_API bool IsTransportFailure(const QNetworkReply& reply);
// The reply's HTTP status; 0 after a transport failure or without a status.
ZARN_NETWORKING_HTTP_API int HttpStatusOf(const QNetworkReply& reply);

}  // namespace zarn::networking
