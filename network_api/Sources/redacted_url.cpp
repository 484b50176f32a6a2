#include "network_api/Sources/redacted_url.h"

#include <QRegularExpression>

namespace zarn::networking {

namespace {

QUrl Stripped(const QUrl& url) {
    return url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

}  // namespace

std::string RedactedUrl(const QUrl& url) { return Stripped(url).toString(QUrl::FullyEncoded).toStdString(); }

QString RedactedErrorText(QString text, const QList<QUrl>& urls) {
    for (const QUrl& url : urls) {
        if (!url.isValid()) continue;
        const QString safe = Stripped(url).toString();
        for (const QString& form : {url.toString(QUrl::FullyEncoded), url.toString(), url.toDisplayString()}) {
            if (!form.isEmpty() && form != safe) text.replace(form, safe);
        }
    }
    // Any URL that is left (one Qt rewrote, or a redirect target).
    static const QRegularExpression userInfo(QStringLiteral("://[^/\\s@]*@"));
    static const QRegularExpression queryOrFragment(QStringLiteral("([A-Za-z][A-Za-z0-9+.-]*://[^\\s?#]*)[?#]\\S*"));
    text.replace(userInfo, QStringLiteral("://"));
    text.replace(queryOrFragment, QStringLiteral("\\1"));
    return text;
}

}  // namespace zarn::networking
