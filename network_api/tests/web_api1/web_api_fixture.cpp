#include "network_api/tests/web_api1/web_api_fixture.h"

#include <QCoreApplication>

namespace zarn::networking::test {

zarn::core::DataVector Bytes(std::initializer_list<uint8_t> bytes) {
    return zarn::core::DataVector(bytes.begin(), bytes.size());
}

WebApiTest::WebApiTest() { EnsureApplication(); }

NetworkApiInterface WebApiTest::Client() const {
    NetworkApiInterface client(server.Origin());
    client.SetLicenseInfo(Bytes({0xDE, 0xAD, 0xBE, 0xEF}), 0);
    client.SetClock([] { return std::chrono::system_clock::time_point(std::chrono::seconds(kNow)); });
    return client;
}

zarn::test::HttpRequestRecord WebApiTest::OnlyRequest() const {
    const auto requests = server.Requests();
    if (requests.size() != 1) {
        ADD_FAILURE() << "expected one request, the server saw " << requests.size();
        return {};
    }
    return requests.front();
}

}  // namespace zarn::networking::test
