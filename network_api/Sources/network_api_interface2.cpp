#include "network_api/Sources/network_api_interface2.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <iostream>

#include "network_api/Sources/authorised_request.h"
#include "network_api/Sources/reply_wait.h"
#include "network_api/Sources/service_endpoints.h"
#include "network_api/Sources/url_for_log.h"

namespace zarn::networking {

NetworkApiInterface2::NetworkApiInterface2(const QString& clientType)
    : NetworkApiInterface2(clientType, QString::fromStdString(ServiceEndpoints::Current().secondApiBase)) {}

NetworkApiInterface2::NetworkApiInterface2(const QString& clientType, const QString& baseUrl)
    : baseUrl_(baseUrl), clientType_(clientType), idleTimeout_(DefaultIdleTimeout()) {}

QUrl NetworkApiInterface2::ConstructUrl_(const QString& relativeUrl) const {
    return baseUrl_.resolved(QUrl(relativeUrl));
}

NetworkApiInterface2::Headers NetworkApiInterface2::AuthorisationHeaders_() const {
    return {{QStringLiteral("Authorization"), QStringLiteral("Bearer ") + token_}};
}

FileListResult NetworkApiInterface2::FileList(int page, int size, ListingType type, const QString& packageId) {
    std::vector<std::pair<QString, QString>> query = {
        {QStringLiteral("page"), QString::number(page)},
        {QStringLiteral("size"), QString::number(size)},
        {QStringLiteral("ordering"), QStringLiteral("-upload_date")},
        {QStringLiteral("type"), type == ListingType::Show ? QStringLiteral("show") : QStringLiteral("package")},
    };
    if (type == ListingType::Package) query.emplace_back(QStringLiteral("package"), packageId);
    FileListResult result;
    PerformRequest_(WithQuery(ConstructUrl_(QStringLiteral("license-files/filelist/")), query), result,
                    RequestMethod::Get, AuthorisationHeaders_(), {});
    return result;
}

SecureLinksResult NetworkApiInterface2::SecureLinks(const QStringList& fileIds, int page, int size) {
    std::vector<std::pair<QString, QString>> query = {
        {QStringLiteral("page"), QString::number(page)},
        {QStringLiteral("size"), QString::number(size)},
        {QStringLiteral("ordering"), QStringLiteral("-upload_date")},
    };
    for (const QString& id : fileIds) query.emplace_back(QStringLiteral("file_uuids[]"), id);
    SecureLinksResult result;
    PerformRequest_(WithQuery(ConstructUrl_(QStringLiteral("license-files/securelinks/")), query), result,
                    RequestMethod::Get, AuthorisationHeaders_(), {});
    return result;
}

void NetworkApiInterface2::PerformRequest_(const QUrl& url, Result& result, RequestMethod method,
                                           const Headers& headers, const QByteArray& body) const {
    // The token travels in a header; neither headers, the query nor the
    // reply's error text are printed.
    std::cout << "Performing request " << UrlForLog(url) << std::endl;
    QElapsedTimer elapsed;
    elapsed.start();

    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    for (const auto& [name, value] : headers) request.setRawHeader(name.toUtf8(), value.toUtf8());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    // Every request of this client carries the token: keep it on its origin.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);

    QNetworkReply* reply = method == RequestMethod::Post ? manager.post(request, body) : manager.get(request);
    const ReplyWait wait = WaitForReply(*reply, idleTimeout_);
    const int code = wait == ReplyWait::TimedOut ? 0 : HttpStatusOf(*reply);
    // After a transport failure whatever arrived is incomplete: keep nothing.
    const QByteArray received = code != 0 && reply->isOpen() ? reply->readAll() : QByteArray();
    if (wait == ReplyWait::TimedOut) {
        std::cerr << "Request to " << UrlForLog(url) << " abandoned after " << idleTimeout_.count()
                  << " ms without data" << std::endl;
    }
    reply->deleteLater();
    result.Code(code);
    result.Response(received);
    std::cout << "Request completed in " << elapsed.elapsed() << " ms." << std::endl;
}

}  // namespace zarn::networking
