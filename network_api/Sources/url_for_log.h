#pragma once
// A request's address for the log: scheme, host, port (always, so a test
// gateway or a local service is told apart) and path; never the user part or
// the query, which may hold credentials.
#include <QUrl>
#include <string>

#include "zarn_networking_http_export.h"

namespace zarn::networking {

ZARN_NETWORKING_HTTP_API std::string UrlForLog(const QUrl& url);

}  // namespace zarn::networking
