#pragma once
// Download links may carry credentials in their query (signed links), and
// Qt's error texts repeat the URL: whatever this library prints or reports
// about a link goes through these first.
#include <QList>
#include <QString>
#include <QUrl>
#include <string>

#include "zarn_networking_http_export.h"

namespace zarn::networking {

// The URL without user information, query and fragment.
ZARN_NETWORKING_HTTP_API std::string RedactedUrl(const QUrl& url);

// `text` with every form of each of `urls` replaced by its redacted form, and
// the query, fragment and user information of any other URL in it removed.
ZARN_NETWORKING_HTTP_API QString RedactedErrorText(QString text, const QList<QUrl>& urls);

}  // namespace zarn::networking
