// The service addresses: what the setter accepts and refuses, and that the
// clients take their base addresses from it.
#include "network_api/Sources/service_endpoints.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "network_api/tests/web_api1/web_api_fixture.h"

namespace zarn::networking::test {
namespace {

using zarn::test::HttpReply;

const ServiceEndpoints kGood{"https://api.example.com", "https://gw.example.com:8443", "https://example.com/v2/api/"};

TEST(ServiceEndpointsTest, BuildDefaultsAreValidPlaceholders) {
    EXPECT_NO_THROW(ServiceEndpoints::Validate(ServiceEndpoints::Defaults()));
    EXPECT_EQ(ServiceEndpoints::Current(), ServiceEndpoints::Defaults());
}

TEST(ServiceEndpointsTest, AcceptsHttpsAndLoopbackHttp) {
    const ServiceEndpoints accepted[] = {
        kGood,
        {"http://127.0.0.1:8080", "http://localhost", "http://127.0.0.1:9/api/"},
        {"http://[::1]:8080", "HTTPS://GW.EXAMPLE.COM", "http://127.5.5.5/api/"},
    };
    for (const auto& endpoints : accepted) {
        EXPECT_NO_THROW(ServiceEndpoints::Validate(endpoints)) << endpoints.firstApiBase;
    }
}

TEST(ServiceEndpointsTest, RefusesUnsafeOrMisshapenAddresses) {
    struct Case {
        ServiceEndpoints endpoints;
        std::string message;
    };
    const auto first = [](std::string value) {
        ServiceEndpoints e = kGood;
        e.firstApiBase = std::move(value);
        return e;
    };
    const auto gateway = [](std::string value) {
        ServiceEndpoints e = kGood;
        e.firstApiTestGateway = std::move(value);
        return e;
    };
    const auto second = [](std::string value) {
        ServiceEndpoints e = kGood;
        e.secondApiBase = std::move(value);
        return e;
    };
    const Case cases[] = {
        {first("http://api.example.com"), "first web API base: plain http is allowed only on a loopback host"},
        {first("http://10.0.0.1"), "first web API base: plain http is allowed only on a loopback host"},
        {first("https://api.example.com/v1"), "first web API base: must be an origin without a path"},
        {first("https://api.example.com/"), "first web API base: must be an origin without a path"},
        {first("ftp://api.example.com"), "first web API base: the scheme must be https"},
        {first("api.example.com"), "first web API base: not an absolute URL with a host"},
        {first(""), "first web API base: not an absolute URL with a host"},
        {first("https://user:secret@api.example.com"), "first web API base: must not carry a user name or password"},
        {first("https://api.example.com?x=1"), "first web API base: must not carry a query or fragment"},
        {gateway("https://gw.example.com/test"), "first web API test gateway: must be an origin without a path"},
        {gateway("http://gw.example.com"), "first web API test gateway: plain http is allowed only on a loopback host"},
        {second("https://example.com/api"), "second web API base: the path must end in \"/api/\""},
        {second("https://example.com/"), "second web API base: the path must end in \"/api/\""},
        {second("http://example.com/api/"), "second web API base: plain http is allowed only on a loopback host"},
    };
    for (const auto& row : cases) {
        try {
            ServiceEndpoints::Set(row.endpoints);
            ADD_FAILURE() << "accepted: " << row.message;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(e.what(), row.message);
            EXPECT_THAT(e.what(), ::testing::Not(::testing::HasSubstr("secret")));
        }
        EXPECT_EQ(ServiceEndpoints::Current(), ServiceEndpoints::Defaults()) << "a refusal changes nothing";
    }
}

TEST_F(WebApiTest, ClientsTakeTheirAddressesFromTheEndpoints) {
    zarn::test::FakeHttpServer gateway;
    zarn::test::ScopedServiceEndpoints scope({server.Origin(), gateway.Origin(), server.Origin() + "/api/"});
    server.Route("POST", "/getshowinfo", HttpReply::Bytes(200, "{}"));
    gateway.Route("GET", "/test", HttpReply::Bytes(200, "ok"));

    NetworkApiInterface client;  // the first web API's base in force
    client.GetShowInfo();
    const auto probe = client.Test();

    EXPECT_EQ(OnlyRequest().path, "/getshowinfo");
    ASSERT_EQ(gateway.RequestCount(), 1u);
    EXPECT_EQ(gateway.Requests()[0].target, "/test?hash=");
    EXPECT_EQ(probe.code, 200);
    EXPECT_EQ(probe.message, "ok");
}

}  // namespace
}  // namespace zarn::networking::test
