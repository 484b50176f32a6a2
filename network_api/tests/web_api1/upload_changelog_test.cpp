// Sharing a change-log file: what the service receives, and how a refusal is
// reported.
#include "network_api/Sources/upload_changelog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/Sources/changelog/change_log.h"
#include "core/Sources/common/file_io.h"
#include "network_api/tests/web_api1/web_api_fixture.h"
#include "tests/support/changelogs/change_log_builder.h"
#include "tests/support/output_capture.h"
#include "tests/support/temp_dir.h"

namespace zarn::networking::test {
namespace {

using zarn::test::HttpReply;

class UploadChangelogTest : public WebApiTest {
protected:
    UploadChangelogTest() {
        log = zarn::test::ChangeLogBuilder("Big Show", "Acme")
                  .Version(5, 3)
                  .Song("1", "Overture")
                  .Vamp(480, 960, 2, "vamp-1")
                  .Marker(0, "Top", "marker-1")
                  .Song("2", "Finale")
                  .Output("OUT1", "Main")
                  .Build();
        path = folder.file("show.logdata");
        zarn::WriteBinaryFile(log.SaveToVector(), path);
    }

    bool Upload(int major, int minor) {
        return UploadChangelog(Bytes({0x01, 0x02}), path, major, minor, Bytes({0xDE, 0xAD, 0xBE, 0xEF}), 0);
    }

    zarn::test::TempDir folder;
    CL::ChangeLog log;
    std::string path;
};

TEST_F(UploadChangelogTest, SendsTheLogAtTheNewVersion) {
    server.Route("POST", "/sendchangelogbyversion", HttpReply::Bytes(200, "{}"));

    EXPECT_TRUE(Upload(6, 0));

    const auto request = OnlyRequest();
    EXPECT_THAT(request.target, ::testing::StartsWith("/sendchangelogbyversion?director_code=0102&hash=deadbeef&"));
    EXPECT_THAT(request.target, ::testing::EndsWith("&type=0&version_major=6&version_minor=0"));
    const CL::ChangeLog received(std::vector<uint8_t>(request.body.begin(), request.body.end()));
    EXPECT_EQ(received.GetVersion(), cmn::ZARNVersion(6, 0));
    // Only the version changed.
    CL::ChangeLog expected(zarn::ReadBinaryFile(path));
    expected.SetVersion(cmn::ZARNVersion(6, 0));
    EXPECT_TRUE(received == expected);
}

TEST_F(UploadChangelogTest, VersionNumbersAreCutToEightBitsOnTheWire) {
    server.Route("POST", "/sendchangelogbyversion", HttpReply::Bytes(200, "{}"));
    EXPECT_TRUE(Upload(262, 1));
    EXPECT_THAT(OnlyRequest().target, ::testing::EndsWith("&version_major=6&version_minor=1"));
}

TEST_F(UploadChangelogTest, RefusalReturnsFalseAndPrintsCodeAndMessage) {
    server.Route("POST", "/sendchangelogbyversion", HttpReply::Bytes(401, R"({"message":"Bad hash"})"));

    zarn::test::OutputCapture capture;
    const bool uploaded = Upload(6, 0);
    capture.Stop();

    EXPECT_FALSE(uploaded);
    EXPECT_THAT(capture.Out(), ::testing::EndsWith("result.code = 401\nresult.message = Bad hash\n"));
}

TEST_F(UploadChangelogTest, ConnectionClosedBeforeTheReplyIsAFailureSentOnce) {
    server.RouteOnce("POST", "/sendchangelogbyversion", HttpReply::Bytes(200, "{}").CloseWithoutReply());
    server.Route("POST", "/sendchangelogbyversion", HttpReply::Bytes(200, "{}"));

    zarn::test::OutputCapture capture;
    const bool uploaded = Upload(6, 0);
    capture.Stop();

    EXPECT_FALSE(uploaded);
    EXPECT_EQ(server.RequestCount(), 1u);
    EXPECT_THAT(capture.Out(), ::testing::HasSubstr("result.code = 0\n"));
}

TEST_F(UploadChangelogTest, UnreadableFileThrowsAndSendsNothing) {
    server.Route("POST", "/sendchangelogbyversion", HttpReply::Bytes(200, "{}"));
    const std::string damaged = folder.write("damaged.logdata", "ZARNCHLG\x01");
    EXPECT_ANY_THROW(UploadChangelog(Bytes({1}), damaged, 6, 0, Bytes({2}), 0));
    EXPECT_ANY_THROW(UploadChangelog(Bytes({1}), folder.file("missing.logdata"), 6, 0, Bytes({2}), 0));
    EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(UploadChangelogTest, MissingEditorCodeThrowsAndSendsNothing) {
    server.Route("POST", "/sendchangelogbyversion", HttpReply::Bytes(200, "{}"));
    EXPECT_THROW(UploadChangelog(zarn::core::DataVector(), path, 6, 0, Bytes({2}), 0), std::runtime_error);
    EXPECT_EQ(server.RequestCount(), 0u);
}

}  // namespace
}  // namespace zarn::networking::test
