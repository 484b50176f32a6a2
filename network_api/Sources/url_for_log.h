#pragma once
// A request's address for the log: scheme, host, port (always, so a test
// gateway or a local service is told apart) and path; never the user part or
// the query, which may hold credentials.
#include <QUrl>
#include <string>

namespace zarn::networking {

std::string UrlForLog(const QUrl& url);

}  // namespace zarn::networking
