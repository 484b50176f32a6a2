#pragma once
// What every request that carries the bearer token shares: the redirect
// policy that keeps the token on its own origin, and the query encoding.
#include <QNetworkRequest>
#include <QString>
#include <QUrl>
#include <utility>
#include <vector>

namespace zarn::networking {

// A request for `url` with "Authorization: Bearer <token>" that follows a
// redirect only to the same scheme, host and port.
QNetworkRequest AuthorisedRequest(const QUrl& url, const QString& token);

// `url` with the query `items` in order, every key and value percent-encoded
// as UTF-8 (all but A-Z a-z 0-9 - . _ ~), so "&", "=", "+" and "#" inside
// an id cannot change the query's shape.
QUrl WithQuery(QUrl url, const std::vector<std::pair<QString, QString>>& items);

}  // namespace zarn::networking
