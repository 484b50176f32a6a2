#pragma once
// The common frame of the first web API tests: an application object for the
// nested event loops, a fake service on 127.0.0.1 that the service addresses
// point at, and a client with fixed credentials and a fixed clock.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "tests/support/qt/qt_event_loop.h"
#include "network_api/Sources/network_api_interface.h"
#include "tests/support/http/fake_http_server.h"
#include "tests/support/http/scoped_service_endpoints.h"

namespace zarn::networking::test {

using zarn::test::EnsureApplication;

zarn::core::DataVector Bytes(std::initializer_list<uint8_t> bytes);

// Long enough for any loopback exchange that should succeed; short waits are
// used only where a time-out is the point.
constexpr std::chrono::seconds kGenerous{10};

class WebApiTest : public ::testing::Test {
protected:
    static constexpr int64_t kNow = 1700000000;

    WebApiTest();

    // Type 0, hash DE AD BE EF, no editor code, clock at kNow.
    NetworkApiInterface Client() const;
    zarn::test::HttpRequestRecord OnlyRequest() const;

    zarn::test::FakeHttpServer server;
    zarn::test::ScopedServiceEndpoints endpoints{server.Origin()};
};

}  // namespace zarn::networking::test
