// What goes on the wire: method, the raw request target with its sorted
// query, the body and its content type, for every call of the client.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "network_api/tests/web_api1/web_api_fixture.h"

namespace zarn::networking::test {
namespace {

using zarn::test::HttpReply;

// One call of the client and the request it must produce. The target is the raw path with its
// query, still escaped. The product type comes last with a default, so that most rows can leave it
// out.
struct FrameCase {
    const char* name;
    std::function<void(NetworkApiInterface&)> call;
    const char* method;
    const char* target;
    std::string body;
    int32_t productType = 0;
};

// GoogleTest finds this by argument lookup and prints the row's name in its output instead of the
// raw bytes of the struct.
void PrintTo(const FrameCase& row, std::ostream* out) { *out << row.name; }

// Nine bytes with a NUL at the front, a byte that is not valid UTF-8 and a line end, to show that
// an upload is sent unchanged. The explicit length is needed because the text would otherwise end
// at the first byte.
const std::string kUpload("\x00\x01ZARN\xff\r\n", 9);

class RequestFrame : public WebApiTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(RequestFrame, SendsTheExactRequest) {
    const FrameCase& row = GetParam();
    // Routes go by path, so the query is cut off at the '?'. Without a '?' find returns npos and
    // substr keeps the whole target.
    server.Route(row.method, std::string(row.target).substr(0, std::string(row.target).find('?')),
                 HttpReply::Bytes(200, "{}"));
    NetworkApiInterface client = Client();
    // An editor code is set for every row: only the editor call may send it.
    client.SetLicenseInfo(Bytes({0xDE, 0xAD, 0xBE, 0xEF}), row.productType, Bytes({0x01, 0x02}));

    row.call(client);

    const auto request = OnlyRequest();
    EXPECT_EQ(request.method, row.method);
    // The target is compared as one string, so a change in the order of the query keys fails just
    // like a wrong value.
    EXPECT_EQ(request.target, row.target);
    EXPECT_EQ(request.body, row.body);
    // The same content type is expected for every row, including the GET and the calls with an
    // empty body. The fallback text makes a missing header readable in the failure.
    EXPECT_EQ(request.Header("Content-Type").value_or("(none)"), "application/octet-stream");
}

// The license bytes DE AD BE EF appear as hash=deadbeef and the editor bytes 01 02 as
// director_code=0102, the latter only in the two sending rows. Keys are in alphabetical order,
// which is why director_code comes before hash and version_major after type. The table copies
// kUpload while it is initialised, so it must stay below it.
const std::vector<FrameCase> kFrames = {
    {"ShowFiles", [](auto& c) { c.GetAllShowFiles(); }, "POST",
     "/getallshowfiles?hash=deadbeef&timestamp=1700000000&type=0", ""},
    {"KestrunFiles", [](auto& c) { c.GetAllKestrunFiles(); }, "POST",
     "/getkestrunfiles?hash=deadbeef&timestamp=1700000000&type=0", ""},
    {"AvailableLogs", [](auto& c) { c.GetAvailableLogs(); }, "POST",
     "/getavailablelogs?hash=deadbeef&timestamp=1700000000&type=0", ""},
    {"LatestLog", [](auto& c) { c.GetLatestLog(); }, "POST", "/getlatestlog?hash=deadbeef&timestamp=1700000000&type=0",
     ""},
    {"ShowInfo", [](auto& c) { c.GetShowInfo(); }, "POST", "/getshowinfo?hash=deadbeef&timestamp=1700000000&type=0",
     ""},
    {"LinkByVersion", [](auto& c) { c.GetChangelogLinkByVersion(5, 2); }, "POST",
     "/getchangeloglinkbyversion?hash=deadbeef&major_version=5&minor_version=2&timestamp=1700000000&type=0", ""},
    {"LinkByVersionWideNumbers", [](auto& c) { c.GetChangelogLinkByVersion(255, 10); }, "POST",
     "/getchangeloglinkbyversion?hash=deadbeef&major_version=255&minor_version=10&timestamp=1700000000&type=12", "",
     12},
    {"SendByVersion",
     [](auto& c) {
         // The size is passed along with the pointer because the data contains a NUL.
         c.SendChangelogByVersion(
             zarn::core::DataVector(reinterpret_cast<const uint8_t*>(kUpload.data()), kUpload.size()), 5, 2);
     },
     "POST",
     "/sendchangelogbyversion?director_code=0102&hash=deadbeef&timestamp=1700000000&type=0&version_major=5&"
     "version_minor=2",
     kUpload},
    {"SendEmptyBody", [](auto& c) { c.SendChangelogByVersion(zarn::core::DataVector(), 0, 0); }, "POST",
     "/sendchangelogbyversion?director_code=0102&hash=deadbeef&timestamp=1700000000&type=0&version_major=0&"
     "version_minor=0",
     ""},
    // The probe goes to the test gateway (here the same fake) with the hash alone.
    {"TestProbe", [](auto& c) { c.Test(); }, "GET", "/test?hash=deadbeef", ""},
};

// The row names become part of the test names, so they must be unique and consist of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Calls, RequestFrame, ::testing::ValuesIn(kFrames),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WebApiTest, EditorCallWithoutEditorCodeThrowsBeforeSending) {
    server.Route("POST", "/getlatestlog", HttpReply::Bytes(200, "{}"));
    NetworkApiInterface client = Client();
    try {
        client.SendChangelogByVersion(Bytes({1, 2, 3}), 5, 2);
        FAIL() << "expected std::runtime_error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Editor call made without including Editor Code.");
    }
    // A request made afterwards is the only one the server ever saw.
    client.GetLatestLog();
    const auto request = OnlyRequest();
    EXPECT_EQ(request.path, "/getlatestlog");
    // Had the refused call opened a connection before throwing, the count would be 2.
    EXPECT_EQ(server.ConnectionsAccepted(), 1u);
}

TEST_F(WebApiTest, TimestampIsWholeSecondsOfTheClock) {
    server.Route("POST", "/getlatestlog", HttpReply::Bytes(200, "{}"));
    NetworkApiInterface client = Client();
    // 999 ms past the second: rounded toward zero.
    client.SetClock([] {
        // The clock stands at 1700000000.999, so rounding to the nearest second would send
        // 1700000001.
        return std::chrono::system_clock::time_point(std::chrono::seconds(kNow) + std::chrono::milliseconds(999));
    });
    client.GetLatestLog();
    // The '&' on both sides makes sure that no further digits or fraction follow the seconds.
    EXPECT_THAT(OnlyRequest().target, ::testing::HasSubstr("&timestamp=1700000000&"));
}

TEST_F(WebApiTest, CredentialsAreSentAsLowerCaseHexOfEveryByte) {
    server.Route("POST", "/getlatestlog", HttpReply::Bytes(200, "{}"));
    NetworkApiInterface client = Client();
    // Every byte gives two digits, leading zeros included: 00 0A F0 FF becomes 000af0ff. Dropping
    // the zeros would shorten the hash and make it ambiguous.
    client.SetLicenseInfo(Bytes({0x00, 0x0A, 0xF0, 0xFF}), 3);
    client.GetLatestLog();
    EXPECT_EQ(OnlyRequest().target, "/getlatestlog?hash=000af0ff&timestamp=1700000000&type=3");
}

struct EscapeCase {
    std::string text;
    std::string escaped;
};

TEST(Escape, EncodesEveryByteButTheUnreservedOnes) {
    // Escaping works on bytes, not characters, so the two bytes C3 A9 become %C3%A9. A space
    // becomes %20 and never '+', and only letters, digits and "~-._" pass unchanged. The row with
    // the NUL has an explicit length so that all three bytes are tested.
    const EscapeCase cases[] = {
        {"a b/\xC3\xA9~-._", "a%20b%2F%C3%A9~-._"},
        {"AZaz09", "AZaz09"},
        {"", ""},
        {"+&=?#%", "%2B%26%3D%3F%23%25"},
        {std::string("\x00\x7F\xFF", 3), "%00%7F%FF"},
        {"!*'();:@$,[]", "%21%2A%27%28%29%3B%3A%40%24%2C%5B%5D"},
    };
    for (const auto& row : cases) EXPECT_EQ(NetworkApiInterface::Escape(row.text), row.escaped) << row.text;
}

}  // namespace
}  // namespace zarn::networking::test
