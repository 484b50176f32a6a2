// What a call returns: status, body, the display message, and when the record
// is filled; transport failures of every kind end as code 0 without throwing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

#include "network_api/Sources/reply_wait.h"
#include "network_api/tests/web_api1/web_api_fixture.h"
#include "tests/support/output_capture.h"

namespace zarn::networking::test {
namespace {

using zarn::test::HttpReply;
using Framing = zarn::test::HttpReply::Framing;

// A valid reply of 37 bytes, a length on which the cut-off and dripping rows below depend.
const std::string kLatest = R"({"major":5,"minor":2,"update_time":9})";

// One reply and what the caller gets from it: whether the record is filled, and the text that
// GetDisplayMessage returns.
struct StatusCase {
    const char* name;
    int status;
    std::string body;
    bool filled;
    std::string display;
};

void PrintTo(const StatusCase& row, std::ostream* out) { *out << row.name; }

class Statuses : public WebApiTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(Statuses, OnlyA200IsParsed) {
    const StatusCase& row = GetParam();
    server.Route("POST", "/getlatestlog", HttpReply::Bytes(row.status, row.body));

    // The client is a temporary that is gone after this statement, so the result has to own
    // everything it refers to.
    const auto result = Client().GetLatestLog();

    EXPECT_EQ(result.code, row.status);
    EXPECT_EQ(result.message, row.body);
    EXPECT_EQ(result.value != nullptr, row.filled);
    EXPECT_EQ(result.GetDisplayMessage(), row.display);
}

// The display text is the "message" member if the body is an object that holds it as text; a
// numeric message, an array or plain text shows the whole body. A 201 with a perfectly good record
// stays unfilled, because only 200 is parsed.
INSTANTIATE_TEST_SUITE_P(
    Replies, Statuses,
    ::testing::Values(StatusCase{"Ok", 200, kLatest, true, kLatest},
                      StatusCase{"NotJsonOk", 200, "<html>busy</html>", false, "<html>busy</html>"},
                      StatusCase{"ServiceMessage", 401, R"({"message":"Bad hash"})", false, "Bad hash"},
                      StatusCase{"NumericMessage", 401, R"({"message":5})", false, R"({"message":5})"},
                      StatusCase{"PlainText", 400, "bad request", false, "bad request"},
                      StatusCase{"ArrayBody", 400, R"(["message"])", false, R"(["message"])"},
                      StatusCase{"ServerError", 500, R"({"message":"down"})", false, "down"},
                      StatusCase{"CreatedWithJson", 201, kLatest, false, kLatest},
                      StatusCase{"NoContent", 204, "", false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// How the reply travels, and how it may break off.
struct TransportCase {
    const char* name;
    HttpReply reply;
    std::chrono::milliseconds idle;
    // None: 0 or 200. Qt cannot always tell a chunked body cut short by a
    // close from its proper end, so only the unreadable body is certain.
    std::optional<int> code;
    bool filled;
    // Given up after the idle time-out, as against a failed or broken reply.
    bool timedOut = false;
};

void PrintTo(const TransportCase& row, std::ostream* out) { *out << row.name; }

// Returns a fresh reply each time, which the rows below then adapt by framing, delay or early
// close.
HttpReply Latest() { return HttpReply::Bytes(200, kLatest); }

class Transport : public WebApiTest, public ::testing::WithParamInterface<TransportCase> {};

TEST_P(Transport, EndsInTheExpectedResultWithoutThrowing) {
    const TransportCase& row = GetParam();
    server.Route("POST", "/getlatestlog", row.reply);
    NetworkApiInterface client = Client();
    // Set per row: short where the server falls silent, so that the test ends soon, and long where
    // a time-out would hide the real outcome.
    client.SetIdleTimeout(row.idle);

    NetworkApiInterface::RequestResult<ChangelogInfo> result;
    // The result is declared outside because the macro puts its statement in a block of its own.
    ASSERT_NO_THROW(result = client.GetLatestLog());

    if (row.code) {
        EXPECT_EQ(result.code, *row.code);
    } else {
        EXPECT_THAT(result.code, ::testing::AnyOf(0, 200));
    }
    EXPECT_EQ(result.timedOut, row.timedOut);
    // An assertion that ends the test, since the lines below dereference the record.
    ASSERT_EQ(result.value != nullptr, row.filled);
    if (row.filled) {
        EXPECT_EQ(result.value->major, 5);
        EXPECT_EQ(result.value->minor, 2);
        EXPECT_EQ(result.message, kLatest);
    }
}

constexpr std::chrono::milliseconds kIdle{200};
constexpr std::chrono::milliseconds kDripEvery{40};
// Must stay well above the 40 ms between portions and well below the whole transfer. Eighteen gaps
// of 40 ms make 720 ms, so a limit on the total time would fail these rows, while a limit on
// silence does not.
constexpr std::chrono::milliseconds kDripIdle{300};

// Cutting after 10 bytes leaves {"major":5, which can never be parsed. A reply that breaks off
// gives code 0 even though its status line said 200. The two silent rows also give 0, but only
// they set timedOut.
INSTANTIATE_TEST_SUITE_P(
    Replies, Transport,
    ::testing::Values(TransportCase{"ContentLength", Latest(), kGenerous, 200, true},
                      TransportCase{"Chunked", Latest().WithFraming(Framing::Chunked), kGenerous, 200, true},
                      TransportCase{"EndedByClose", Latest().WithFraming(Framing::EndByClose), kGenerous, 200, true},
                      // Nineteen portions 40 ms apart: longer than the idle time-out in
                      // total, never silent for that long.
                      TransportCase{"DripWithinIdleTimeout", Latest().Drip(2, kDripEvery), kDripIdle, 200, true},
                      TransportCase{"ChunkedDrip", Latest().WithFraming(Framing::Chunked).Drip(2, kDripEvery),
                                    kDripIdle, 200, true},
                      TransportCase{"ClosedWithoutReply", Latest().CloseWithoutReply(), kGenerous, 0, false},
                      // A status line arrived, the body broke off: not a 200.
                      TransportCase{"ClosedMidBody", Latest().CloseAfter(10), kGenerous, 0, false},
                      TransportCase{"ClosedMidChunkedBody", Latest().WithFraming(Framing::Chunked).CloseAfter(10),
                                    kGenerous, std::nullopt, false},
                      TransportCase{"SilentAfterAccepting", Latest().StallBeforeReply(), kIdle, 0, false, true},
                      TransportCase{"SilentMidBody", Latest().StallAfter(10), kIdle, 0, false, true},
                      TransportCase{"NoRoute", HttpReply::Bytes(404, "no route"), kGenerous, 404, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WebApiTest, SilentServiceEndsWithCodeZeroAfterTheIdleTimeout) {
    server.Route("POST", "/getshowinfo", HttpReply::Bytes(200, "{}").StallBeforeReply());
    // The probe uses GET and another route than the POST call above, so both ways of sending are
    // held to the time-out.
    server.Route("GET", "/test", HttpReply::Bytes(200, "ok").StallBeforeReply());
    NetworkApiInterface client = Client();
    client.SetIdleTimeout(kIdle);

    const auto start = std::chrono::steady_clock::now();
    const auto info = client.GetShowInfo();
    const auto probe = client.Test();
    // Measured with the steady clock, which does not jump when the system time is changed. The two
    // calls run one after the other, so at least 2 × 200 ms must pass.
    const auto elapsed = std::chrono::steady_clock::now() - start;

    EXPECT_EQ(info.code, 0);
    EXPECT_EQ(info.value, nullptr);
    EXPECT_EQ(probe.code, 0);
    // Both waited for the time-out, and neither waited much longer.
    EXPECT_GE(elapsed, 2 * kIdle);
    EXPECT_LT(elapsed, kGenerous);
    EXPECT_EQ(server.RequestCount(), 2u);
}

TEST_F(WebApiTest, DefaultIdleTimeoutIsFiveMinutesAndTestsCanLowerIt) {
    EXPECT_EQ(DefaultIdleTimeout(), std::chrono::minutes(5));
    SetDefaultIdleTimeoutForTesting(kIdle);
    server.Route("POST", "/getlatestlog", Latest().StallBeforeReply());
    NetworkApiInterface client(server.Origin());  // takes the lowered default
    // Zero brings back the built-in five minutes. It is done before the request so that the client
    // must rely on the value it took when it was constructed; otherwise the silent server would
    // hold the call for five minutes.
    SetDefaultIdleTimeoutForTesting(std::chrono::milliseconds(0));
    EXPECT_EQ(DefaultIdleTimeout(), std::chrono::minutes(5));

    EXPECT_EQ(client.GetLatestLog().code, 0);
}

TEST_F(WebApiTest, RefusedPortGivesCodeZeroAndNoThrow) {
    std::string origin;
    {
        // Lives only inside this block. Its address is kept, but nothing listens on that port once
        // the server is destroyed, so connecting is refused.
        zarn::test::FakeHttpServer closed;
        origin = closed.Origin();
    }
    NetworkApiInterface client(origin);
    client.SetLicenseInfo(Bytes({0xDE, 0xAD}), 0);

    NetworkApiInterface::RequestResult<FileInfoList> files;
    ASSERT_NO_THROW(files = client.GetAllShowFiles());
    EXPECT_EQ(files.code, 0);
    // A refused connection and a silent server both give code 0; this flag is what tells them
    // apart.
    EXPECT_FALSE(files.timedOut);
    EXPECT_EQ(files.message, "");
    EXPECT_EQ(files.value, nullptr);
    EXPECT_EQ(files.GetDisplayMessage(), "");
}

TEST_F(WebApiTest, ResultsCopyTheirRecord) {
    server.Route("POST", "/getlatestlog", Latest());
    const auto result = Client().GetLatestLog();
    // The copy gets a record of its own at a different address, so setting its major to 9 leaves
    // the original at 5.
    auto copy = result;
    ASSERT_NE(copy.value, nullptr);
    EXPECT_NE(copy.value.get(), result.value.get());
    copy.value->major = 9;
    EXPECT_EQ(result.value->major, 5);
    NetworkApiInterface::RequestResult<ChangelogInfo> empty;
    // Assigning an empty result must clear the record that the copy already held, not leave the
    // old one in place.
    copy = empty;
    EXPECT_EQ(copy.value, nullptr);
}

TEST_F(WebApiTest, PrintsTheRequestWithoutItsQuery) {
    server.Route("POST", "/getlatestlog", Latest());
    // Started before the client exists, so output from its construction would be caught too.
    zarn::test::OutputCapture capture;
    Client().GetLatestLog();
    capture.Stop();
    // The whole output is compared: one line with origin, path and method, but without the query,
    // which carries the hash.
    EXPECT_EQ(capture.Out(), "Performing Network Request " + server.Origin() + "/getlatestlog (POST)\n");
    EXPECT_EQ(capture.Err(), "");
}

}  // namespace
}  // namespace zarn::networking::test
