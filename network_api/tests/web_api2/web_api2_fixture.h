#pragma once
// The common frame of the second web API tests: an application object for
// the nested event loops, a fake service on 127.0.0.1 that the service
// addresses point at (the second API's base is "<origin>/api/"), and a client
// with the token "tok".
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/support/qt/qt_event_loop.h"
#include "network_api/Sources/network_api_interface2.h"
#include "tests/support/http/fake_http_server.h"
#include "tests/support/http/scoped_idle_timeout.h"
#include "tests/support/http/scoped_service_endpoints.h"

namespace zarn::networking::test {

using zarn::test::EnsureApplication;

// The query of a raw request target split at "&", each item percent-decoded
// (how "[" and "]" are encoded is left to the client).
std::vector<std::string> DecodedQuery(const std::string& target);

using zarn::test::ScopedIdleTimeout;

class WebApi2Test : public ::testing::Test {
protected:
    WebApi2Test();

    // "kestrun_client" on "<origin>/api/" with the token "tok".
    NetworkApiInterface2 Client() const;
    zarn::test::HttpRequestRecord OnlyRequest() const;

    zarn::test::FakeHttpServer server;
    zarn::test::ScopedServiceEndpoints endpoints{server.Origin()};
};

}  // namespace zarn::networking::test
