/*
 * Builds an address for the log by picking URL parts one at a time, so a part not picked, such as
 * the fragment, stays out.
 */
#include "network_api/Sources/url_for_log.h"

#include "kit/log_text.h"

namespace zarn::networking {

std::string UrlForLog(const QUrl& url) {
    const int defaultPort = url.scheme() == QLatin1String("https") ? 443 : 80;
    const QString text = url.scheme() + QStringLiteral("://") + url.host(QUrl::FullyEncoded) + QLatin1Char(':') +
                         QString::number(url.port(defaultPort)) + url.path(QUrl::FullyEncoded);
    return kit::EscapeForLog(text.toStdString());
}

}  // namespace zarn::networking
