// The credentials travel in the query string, which the service demands; they
// must never reach the process's output, whatever the call and its outcome.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "core/Sources/common/file_io.h"
#include "network_api/Sources/reply_wait.h"
#include "network_api/Sources/upload_changelog.h"
#include "network_api/tests/web_api1/web_api_fixture.h"
#include "tests/support/changelogs/change_log_builder.h"
#include "tests/support/output_capture.h"
#include "tests/support/temp_dir.h"

namespace zarn::networking::test {
namespace {

using zarn::test::HttpReply;

const auto kHash = Bytes({0x5E, 0xC2, 0xE7, 0xA1, 0x1C, 0xE5, 0x9B, 0x4D});
const auto kEditor = Bytes({0xC0, 0xFF, 0xEE, 0x15, 0x7A, 0x3B});
// Both credentials as hex text in both cases, since output could print the bytes either way. A
// credential changed above has to be changed here too.
const char* const kSecrets[] = {"5e04a42804fa1eb4", "5ED5BEDD1508A82E", "c0ffee157a3b", "C0FFEE157A3B"};

// The POST paths only; RouteEvery adds "/test" by GET.
const char* const kEndpoints[] = {"/getallshowfiles",       "/getkestrunfiles", "/getavailablelogs",
                                  "/getlatestlog",          "/getshowinfo",     "/getchangeloglinkbyversion",
                                  "/sendchangelogbyversion"};

class Credentials : public WebApiTest {
protected:
    // Every call of the library once, with both credentials set.
    void RunEveryCall(const std::string& origin) {
        NetworkApiInterface client(origin);
        client.SetLicenseInfo(kHash, 7, kEditor);
        // Keeps the round with the silent server short, as each call there ends only through this
        // timeout.
        client.SetIdleTimeout(std::chrono::milliseconds(200));
        client.Test();
        client.GetAllShowFiles();
        client.GetAllKestrunFiles();
        client.GetAvailableLogs();
        client.GetLatestLog();
        client.GetShowInfo();
        client.GetChangelogLinkByVersion(5, 2);
        client.SendChangelogByVersion(Bytes({1, 2, 3}), 5, 2);
        // Comes last on purpose: the final check of the test reads the last request the server
        // recorded. This call takes no client or origin, so it needs the endpoints and the default
        // timeout set by the test.
        UploadChangelog(kEditor, logPath, 6, 0, kHash, 7);
    }

    void ExpectNoSecretIn(const zarn::test::OutputCapture& capture, const char* outcome) {
        for (const char* secret : kSecrets) {
            EXPECT_THAT(capture.Out(), ::testing::Not(::testing::HasSubstr(secret))) << outcome;
            EXPECT_THAT(capture.Err(), ::testing::Not(::testing::HasSubstr(secret))) << outcome;
        }
        // The parameter name is looked for as well, so a printed query string is caught even if
        // its value was cut or written differently.
        EXPECT_THAT(capture.Out(), ::testing::Not(::testing::HasSubstr("hash="))) << outcome;
        EXPECT_THAT(capture.Err(), ::testing::Not(::testing::HasSubstr("hash="))) << outcome;
    }

    void RouteEvery(const HttpReply& reply) {
        for (const char* endpoint : kEndpoints) server.Route("POST", endpoint, reply);
        server.Route("GET", "/test", reply);
    }

    zarn::test::TempDir folder;
    // Initialised from `folder`, so it must stay declared after it; members are set up in the
    // order of their declaration.
    std::string logPath = folder.file("show.logdata");
};

TEST_F(Credentials, NeverReachTheOutput) {
    // UploadChangelog reads its data from this path, so a real change log has to be there before
    // the first round.
    zarn::WriteBinaryFile(zarn::test::ChangeLogBuilder("Show").Song("1", "One").Build().SaveToVector(), logPath);
    std::string closedOrigin;
    {
        // The server is gone at the end of this block, which leaves an origin where nothing should
        // answer.
        zarn::test::FakeHttpServer closed;
        closedOrigin = closed.Origin();
    }
    struct Outcome {
        const char* name;
        std::function<void()> arrange;
        std::string origin;
    };
    // In "broken off" the connection closes after 3 of the 7 bytes of the body. "no service"
    // arranges nothing, because its calls go to the closed origin.
    const Outcome outcomes[] = {
        {"accepted", [&] { RouteEvery(HttpReply::Bytes(200, "{}")); }, server.Origin()},
        {"refused", [&] { RouteEvery(HttpReply::Bytes(401, R"({"message":"Bad hash"})")); }, server.Origin()},
        {"unreadable", [&] { RouteEvery(HttpReply::Bytes(200, "<html>")); }, server.Origin()},
        {"broken off", [&] { RouteEvery(HttpReply::Bytes(200, "{\"a\":1}").CloseAfter(3)); }, server.Origin()},
        {"silent", [&] { RouteEvery(HttpReply::Bytes(200, "{}").StallBeforeReply()); }, server.Origin()},
        {"no service", [] {}, closedOrigin},
    };
    for (const auto& outcome : outcomes) {
        outcome.arrange();
        // Points the library's own endpoints at this round's origin, for the upload that is not
        // given one.
        zarn::test::ScopedServiceEndpoints endpoints({outcome.origin, outcome.origin, outcome.origin + "/api/"});
        SetDefaultIdleTimeoutForTesting(std::chrono::milliseconds(200));  // for UploadChangelog's client
        zarn::test::OutputCapture capture;
        // Every outcome, even a missing service, must come back without an exception.
        EXPECT_NO_THROW(RunEveryCall(outcome.origin)) << outcome.name;
        capture.Stop();
        SetDefaultIdleTimeoutForTesting(std::chrono::milliseconds(0));
        ExpectNoSecretIn(capture, outcome.name);
        // The request lines were printed, so the capture did see the calls.
        EXPECT_THAT(capture.Out(), ::testing::HasSubstr("/sendchangelogbyversion (POST)")) << outcome.name;
    }
    // The credentials did travel, as the service demands.
    const auto requests = server.Requests();
    ASSERT_FALSE(requests.empty());
    // The round without a service never reaches this server, so the last record is the upload of
    // the "silent" round. It arrived and was recorded although no reply was sent.
    EXPECT_THAT(requests.back().target, ::testing::HasSubstr("director_code=c0ffee157a3b&hash=5e04a42804fa1eb4"));
}

}  // namespace
}  // namespace zarn::networking::test
