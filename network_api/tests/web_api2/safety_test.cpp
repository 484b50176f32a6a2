// The token stays with the service: a redirect to another origin is not
// followed by any request that carries it; and a silent service cannot hold
// a caller for good.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "network_api/Sources/share_logfiles.h"
#include "network_api/tests/web_api2/web_api2_fixture.h"
#include "tests/support/output_capture.h"
#include "tests/support/temp_dir.h"

namespace zarn::networking::test {
namespace {

using zarn::test::HttpReply;
using Listing = NetworkApiInterface2::ListingType;

struct RedirectCase {
    const char* name;
    const char* method;
    const char* path;
    // Runs the call against the folder holding one change log; throws when
    // the call does not succeed.
    std::function<void(const zarn::test::TempDir&)> call;
};

void PrintTo(const RedirectCase& row, std::ostream* out) { *out << row.name; }

class CrossOriginRedirect : public WebApi2Test, public ::testing::WithParamInterface<RedirectCase> {};

const std::string kShowList =
    R"({"results":[{"show_name":"Show","show_uuid":"S-1","show_types":[{"license_type":"LT"}]}]})";

TEST_P(CrossOriginRedirect, IsNotFollowed) {
    const RedirectCase& row = GetParam();
    zarn::test::FakeHttpServer elsewhere;
    elsewhere.Route(row.method, row.path, HttpReply::Bytes(200, kShowList));
    server.Route("GET", "/api/shows/", HttpReply::Bytes(200, kShowList));
    server.Route(row.method, row.path,
                 HttpReply::Bytes(row.method == std::string("POST") ? 307 : 302, "")
                     .Header("Location", elsewhere.Origin() + row.path));
    zarn::test::TempDir folder;
    folder.write("a.logdata", "log");
    zarn::test::OutputCapture output;

    EXPECT_ANY_THROW(row.call(folder));

    output.Stop();
    EXPECT_EQ(elsewhere.RequestCount(), 0u);
    EXPECT_FALSE(elsewhere.WaitForRequests(1, std::chrono::milliseconds(100)));
    EXPECT_THAT(output.Out() + output.Err(), ::testing::Not(::testing::HasSubstr("tok")));
}

// The listings report a refused redirect as a result, the sharing by its
// failure texts; the test turns both into an exception.
void ThrowUnlessSuccess(const Result& result) {
    if (!result.Success()) throw std::runtime_error("code " + std::to_string(result.Code()));
}

const std::vector<RedirectCase> kRedirects = {
    {"FileList", "GET", "/api/license-files/filelist/",
     [](const zarn::test::TempDir&) {
         NetworkApiInterface2 client(QStringLiteral("kestrun_client"));
         client.Token(QStringLiteral("tok"));
         ThrowUnlessSuccess(client.FileList(1, 100, Listing::Show, QString()));
     }},
    {"SecureLinks", "GET", "/api/license-files/securelinks/",
     [](const zarn::test::TempDir&) {
         NetworkApiInterface2 client(QStringLiteral("kestrun_client"));
         client.Token(QStringLiteral("tok"));
         ThrowUnlessSuccess(client.SecureLinks({QStringLiteral("a")}, 1, 10));
     }},
    {"ShowList", "GET", "/api/shows/",
     [](const zarn::test::TempDir& folder) {
         zarn_download::ShareLogfiles(folder.path().string(), "tok", "L", "LT", "Show");
     }},
    {"Upload", "POST", "/api/changelogs/",
     [](const zarn::test::TempDir& folder) {
         zarn_download::ShareLogfiles(folder.path().string(), "tok", "L", "LT", "Show");
     }},
};

INSTANTIATE_TEST_SUITE_P(Requests, CrossOriginRedirect, ::testing::ValuesIn(kRedirects),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WebApi2Test, SilentServiceEndsWithCodeZeroAfterTheIdleTimeout) {
    server.Route("GET", "/api/license-files/filelist/", HttpReply::Bytes(200, "{\"count\":1}").StallBeforeReply());
    server.Route("GET", "/api/license-files/securelinks/", HttpReply::Bytes(200, "{\"count\":1}").StallAfter(3));
    NetworkApiInterface2 client = Client();
    client.SetIdleTimeout(std::chrono::milliseconds(200));

    const auto files = client.FileList(1, 100, Listing::Show, QString());
    EXPECT_EQ(files.Code(), 0);
    EXPECT_TRUE(files.Response().isEmpty());
    EXPECT_EQ(files.TotalFiles(), 0);

    const auto links = client.SecureLinks({QStringLiteral("a")}, 1, 10);
    EXPECT_EQ(links.Code(), 0);
    EXPECT_TRUE(links.Response().isEmpty());
}

TEST_F(WebApi2Test, NewClientsTakeTheDefaultIdleTimeout) {
    server.Route("GET", "/api/license-files/filelist/", HttpReply::Bytes(200, "{}").StallBeforeReply());
    const ScopedIdleTimeout idle(std::chrono::milliseconds(200));
    EXPECT_EQ(Client().FileList(1, 1, Listing::Show, QString()).Code(), 0);
}

TEST_F(WebApi2Test, RefusedConnectionIsCodeZeroWithoutThrow) {
    NetworkApiInterface2 client = Client();
    {
        zarn::test::FakeHttpServer closed;
        client.BaseUrl(QUrl(QString::fromStdString(closed.Origin() + "/api/")));
    }
    const auto result = client.FileList(1, 1, Listing::Show, QString());
    EXPECT_EQ(result.Code(), 0);
    EXPECT_FALSE(result.Success());
    EXPECT_TRUE(result.ResponseJson().isNull());
}

}  // namespace
}  // namespace zarn::networking::test
