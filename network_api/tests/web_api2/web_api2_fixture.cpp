#include "network_api/tests/web_api2/web_api2_fixture.h"

#include <QCoreApplication>
#include <QUrl>
#include <memory>


namespace zarn::networking::test {

std::vector<std::string> DecodedQuery(const std::string& target) {
    std::vector<std::string> items;
    const auto question = target.find('?');
    if (question == std::string::npos) return items;
    const std::string query = target.substr(question + 1);
    size_t at = 0;
    for (;;) {
        const size_t amp = query.find('&', at);
        const std::string item = query.substr(at, amp == std::string::npos ? amp : amp - at);
        items.push_back(QUrl::fromPercentEncoding(QByteArray::fromStdString(item)).toStdString());
        if (amp == std::string::npos) return items;
        at = amp + 1;
    }
}

WebApi2Test::WebApi2Test() { EnsureApplication(); }

NetworkApiInterface2 WebApi2Test::Client() const {
    NetworkApiInterface2 client(QStringLiteral("kestrun_client"), QString::fromStdString(server.Origin() + "/api/"));
    client.Token(QStringLiteral("tok"));
    return client;
}

zarn::test::HttpRequestRecord WebApi2Test::OnlyRequest() const {
    const auto requests = server.Requests();
    if (requests.size() != 1) {
        ADD_FAILURE() << "expected one request, the server saw " << requests.size();
        return {};
    }
    return requests.front();
}

}  // namespace zarn::networking::test
