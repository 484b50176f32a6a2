// What goes on the wire for the listing calls: method, path under the base,
// the query items in order, the token and the content type; and that only
// the address without its query (never the token) reaches the output.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "network_api/tests/web_api2/web_api2_fixture.h"
#include "tests/support/output_capture.h"

namespace zarn::networking::test {
namespace {

using zarn::test::HttpReply;
using Listing = NetworkApiInterface2::ListingType;

struct RequestCase {
    const char* name;
    std::function<void(NetworkApiInterface2&)> call;
    const char* path;
    std::vector<std::string> query;
};

void PrintTo(const RequestCase& row, std::ostream* out) { *out << row.name; }

class Requests : public WebApi2Test, public ::testing::WithParamInterface<RequestCase> {};

TEST_P(Requests, SendTheExactRequest) {
    const RequestCase& row = GetParam();
    server.Route("GET", row.path, HttpReply::Bytes(200, R"({"count":0,"results":[]})"));
    NetworkApiInterface2 client = Client();
    zarn::test::OutputCapture output;

    row.call(client);

    output.Stop();
    const auto request = OnlyRequest();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.path, row.path);
    EXPECT_EQ(DecodedQuery(request.target), row.query);
    EXPECT_EQ(request.Header("Authorization").value_or("(none)"), "Bearer tok");
    EXPECT_EQ(request.Header("Content-Type").value_or("(none)"), "application/json");
    EXPECT_EQ(request.body, "");
    // The address without its query: ids and paging stay out of the log.
    EXPECT_THAT(output.Out(), ::testing::HasSubstr("Performing request " + server.Origin() + row.path + "\n"));
    EXPECT_THAT(output.Out(), ::testing::Not(::testing::HasSubstr("?")));
    EXPECT_THAT(output.Out(), ::testing::Not(::testing::HasSubstr("page=")));
    EXPECT_THAT(output.Out(), ::testing::ContainsRegex("Request completed in [0-9]+ ms\\.\n"));
    EXPECT_THAT(output.Out() + output.Err(), ::testing::Not(::testing::HasSubstr("tok")));
}

const std::vector<RequestCase> kRequests = {
    {"ShowFiles",
     [](auto& c) { c.FileList(1, 100, Listing::Show, QString()); },
     "/api/license-files/filelist/",
     {"page=1", "size=100", "ordering=-upload_date", "type=show"}},
    // A package id given with a show listing is not sent.
    {"ShowFilesIgnorePackage",
     [](auto& c) { c.FileList(3, 7, Listing::Show, QStringLiteral("P")); },
     "/api/license-files/filelist/",
     {"page=3", "size=7", "ordering=-upload_date", "type=show"}},
    {"PackageFiles",
     [](auto& c) { c.FileList(1, 100, Listing::Package, QStringLiteral("P")); },
     "/api/license-files/filelist/",
     {"page=1", "size=100", "ordering=-upload_date", "type=package", "package=P"}},
    // Delimiters inside an id stay inside its item.
    {"PackageIdWithDelimiters",
     [](auto& c) { c.FileList(2, 5, Listing::Package, QStringLiteral("a&b=c+d #é%")); },
     "/api/license-files/filelist/",
     {"page=2", "size=5", "ordering=-upload_date", "type=package", "package=a&b=c+d #é%"}},
    {"SecureLinks",
     [](auto& c) {
         c.SecureLinks({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, 1, 10000);
     },
     "/api/license-files/securelinks/",
     {"page=1", "size=10000", "ordering=-upload_date", "file_uuids[]=a", "file_uuids[]=b", "file_uuids[]=c"}},
    {"SecureLinksWithoutIds",
     [](auto& c) { c.SecureLinks({}, 2, 50); },
     "/api/license-files/securelinks/",
     {"page=2", "size=50", "ordering=-upload_date"}},
};

INSTANTIATE_TEST_SUITE_P(Calls, Requests, ::testing::ValuesIn(kRequests),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WebApi2Test, BaseAddressComesFromTheServiceEndpoints) {
    server.Route("GET", "/api/license-files/filelist/", HttpReply::Bytes(200, "{}"));
    NetworkApiInterface2 client(QStringLiteral("kestrun_client"));
    client.Token(QStringLiteral("tok"));

    EXPECT_EQ(client.FileList(1, 1, Listing::Show, QString()).Code(), 200);
    EXPECT_EQ(OnlyRequest().path, "/api/license-files/filelist/");
}

TEST_F(WebApi2Test, BaseAddressSetLaterIsUsed) {
    server.Route("GET", "/other/api/license-files/securelinks/", HttpReply::Bytes(200, "{}"));
    NetworkApiInterface2 client = Client();
    client.BaseUrl(QUrl(QString::fromStdString(server.Origin() + "/other/api/")));

    EXPECT_EQ(client.SecureLinks({QStringLiteral("x")}, 1, 1).Code(), 200);
    EXPECT_EQ(OnlyRequest().path, "/other/api/license-files/securelinks/");
}

}  // namespace
}  // namespace zarn::networking::test
