#pragma once
// The client of the second web API: REST requests under a base address whose
// path ends in "/api/", each carrying a bearer token and a JSON content type.
// Every call blocks its thread in a nested event loop until the reply has
// finished (or has been silent for the idle time-out) and returns a result by
// value. Transport failures are results with code 0, never exceptions.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <chrono>
#include <map>

#include "network_api/Sources/web_api2_results.h"
#include "zarn_networking_http_export.h"

namespace zarn::networking {

class ZARN_NETWORKING_HTTP_API NetworkApiInterface2 {
public:
    enum class RequestMethod { Get = 0, Post = 1 };
    enum class ListingType { Show = 0, Package = 1 };

    // On ServiceEndpoints::Current().secondApiBase.
    explicit NetworkApiInterface2(const QString& clientType);
    // `baseUrl` ends in "/api/".
    NetworkApiInterface2(const QString& clientType, const QString& baseUrl);

    void BaseUrl(const QUrl& url) { baseUrl_ = url; }
    // The product's client-type word ("kestrun_client"); no request sends it yet.
    void ClientType(const QString& clientType) { clientType_ = clientType; }
    const QString& ClientType() const { return clientType_; }
    void Token(const QString& token) { token_ = token; }
    // A request with no byte moving for this long ends with code 0.
    void SetIdleTimeout(std::chrono::milliseconds timeout) { idleTimeout_ = timeout; }

    // One page of the files of the show (`Show`) or of the package `packageId`
    // (`Package`), newest upload first.
    FileListResult FileList(int page, int size, ListingType type, const QString& packageId);
    // One page of the secure links of the files `fileIds`.
    SecureLinksResult SecureLinks(const QStringList& fileIds, int page, int size);

private:
    using Headers = std::map<QString, QString>;

    QUrl ConstructUrl_(const QString& relativeUrl) const;
    Headers AuthorisationHeaders_() const;
    void PerformRequest_(const QUrl& url, Result& result, RequestMethod method, const Headers& headers,
                         const QByteArray& body) const;

    QUrl baseUrl_;
    QString clientType_;
    QString token_;
    std::chrono::milliseconds idleTimeout_;
};

}  // namespace zarn::networking
