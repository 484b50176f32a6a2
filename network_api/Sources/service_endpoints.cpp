#include "network_api/Sources/service_endpoints.h"

#include <QHostAddress>
#include <QUrl>
#include <mutex>
#include <optional>
#include <stdexcept>

#include "service_endpoints_defaults.h"

namespace zarn::networking {

namespace {

std::mutex& EndpointsMutex() {
    static std::mutex mutex;
    return mutex;
}

std::optional<ServiceEndpoints>& Override() {
    static std::optional<ServiceEndpoints> value;
    return value;
}

bool IsLoopbackHost(const QString& host) {
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0) return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

enum class PathRule { None, EndsInApi };

void Check(const std::string& field, const std::string& text, PathRule rule) {
    const auto refuse = [&](const char* why) { throw std::invalid_argument(field + ": " + why); };
    const QUrl url(QString::fromStdString(text), QUrl::StrictMode);
    if (text.empty() || !url.isValid() || url.isRelative() || url.host().isEmpty()) {
        refuse("not an absolute URL with a host");
    }
    const QString scheme = url.scheme().toLower();
    if (scheme == QStringLiteral("http")) {
        if (!IsLoopbackHost(url.host())) refuse("plain http is allowed only on a loopback host");
    } else if (scheme != QStringLiteral("https")) {
        refuse("the scheme must be https");
    }
    if (!url.userInfo().isEmpty()) refuse("must not carry a user name or password");
    if (url.hasQuery() || url.hasFragment()) refuse("must not carry a query or fragment");
    const QString path = url.path(QUrl::FullyEncoded);
    if (rule == PathRule::None && !path.isEmpty()) refuse("must be an origin without a path");
    if (rule == PathRule::EndsInApi && !path.endsWith(QStringLiteral("/api/"))) {
        refuse("the path must end in \"/api/\"");
    }
}

}  // namespace

ServiceEndpoints ServiceEndpoints::Defaults() {
    return {ZARN_DEFAULT_FIRST_API_BASE, ZARN_DEFAULT_FIRST_API_TEST_GATEWAY, ZARN_DEFAULT_SECOND_API_BASE};
}

ServiceEndpoints ServiceEndpoints::Current() {
    std::lock_guard lock(EndpointsMutex());
    return Override() ? *Override() : Defaults();
}

void ServiceEndpoints::Set(const ServiceEndpoints& endpoints) {
    Validate(endpoints);
    std::lock_guard lock(EndpointsMutex());
    Override() = endpoints;
}

void ServiceEndpoints::RestoreDefaults() {
    std::lock_guard lock(EndpointsMutex());
    Override().reset();
}

void ServiceEndpoints::Validate(const ServiceEndpoints& endpoints) {
    Check("first web API base", endpoints.firstApiBase, PathRule::None);
    Check("first web API test gateway", endpoints.firstApiTestGateway, PathRule::None);
    Check("second web API base", endpoints.secondApiBase, PathRule::EndsInApi);
}

}  // namespace zarn::networking
