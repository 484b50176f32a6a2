/*
 * Checks how credentials and service addresses are read from current_show.zarn, and that secrets
 * stay out of what the program prints and stores. Most tests write the file, set its permissions
 * explicitly, run the reader under an output capture and stop the capture before looking at the
 * text. A file open to group or others must contribute nothing but a message naming it. The last
 * test runs the whole launcher against a local server and searches the output and the settings
 * file for the credentials.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "current_show/Sources/current_show.h"
#include "musical_ui/Sources/launcher.h"
#include "musical_ui/Sources/web_identity.h"
#include "musical_ui/tests/changelogs_program/changelogs_fixture.h"
#include "network_api/Sources/service_endpoints.h"
#include "tests/support/output_capture.h"
#include "tests/support/temp_dir.h"

namespace zarn::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
namespace fs = std::filesystem;
using fs::perms;

// The hash and the code are hex text, two digits to a byte: 00ff10 becomes three bytes with 0xff
// in the middle, and C0DE becomes two. The values are distinctive enough to be searched for in the
// output.
const char kKeys[] =
    "[CurrentShow]\nfolderName=Show\naccountHash=00ff10\neditorCode=C0DE\nshowCopyId=copy-1\n"
    "portalBearerToken=t0k3nS3cr3t\nportalLicenseUuid=lic\nportalLicenseTypeUuid=type\n";

struct ModeCase {
    const char* name;
    perms mode;
    bool trusted;
};

class IdentityModeTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(IdentityModeTest, KeysCountOnlyInAPrivateFile) {
    EnsureApplication();
    TempDir data;
    data.write("current_show.zarn", kKeys);
    // Set after writing, because the mode of a newly created file depends on the umask of whoever
    // runs the tests.
    fs::permissions(data.path() / "current_show.zarn", GetParam().mode);
    OutputCapture output;
    const WebIdentity identity = ReadWebIdentity(data.path().string(), nullptr, 1);
    // Stopped before the expectations, so that failure messages of the test framework do not end
    // up in the captured text.
    output.Stop();
    EXPECT_EQ(identity.UsingPortal(), GetParam().trusted);
    EXPECT_EQ(identity.accountHash.size(), GetParam().trusted ? 3u : 0u);
    EXPECT_EQ(identity.showCopyId, GetParam().trusted ? "copy-1" : "");
    if (GetParam().trusted) {
        EXPECT_EQ(identity.accountHash[1], 0xff);
        EXPECT_EQ(identity.editorCode.size(), 2u);
        EXPECT_THAT(output.Err(), Not(HasSubstr("current_show.zarn")));
    } else {
        // A refused file is reported with its full path, so the user can tell which file to
        // change. An accepted one is not mentioned at all.
        EXPECT_THAT(output.Err(), HasSubstr((data.path() / "current_show.zarn").string()));
    }
    // Runs for accepted and refused files alike: neither reading the keys nor complaining about
    // the file may print a value.
    for (const char* secret : {"t0k3nS3cr3t", "00ff10", "C0DE", "copy-1"}) {
        EXPECT_THAT(output.Out() + output.Err(), Not(HasSubstr(secret)));
    }
}

// The group-write case gives the group no read permission and is still refused, so being able to
// change the file is enough to rule it out.
INSTANTIATE_TEST_SUITE_P(
    Modes, IdentityModeTest,
    ::testing::Values(ModeCase{"OwnerReadWrite", perms::owner_read | perms::owner_write, true},
                      ModeCase{"OwnerRead", perms::owner_read, true},
                      ModeCase{"GroupRead", perms::owner_read | perms::owner_write | perms::group_read, false},
                      ModeCase{"OthersRead", perms::owner_read | perms::owner_write | perms::others_read, false},
                      ModeCase{"GroupWrite", perms::owner_read | perms::group_write, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WebIdentity, MissingKeysAreEmptyCredentialsAndBadHexIsDropped) {
    EnsureApplication();
    TempDir data;
    // The hash contains a g, which is no hex digit, and the code has an odd number of digits. Each
    // is dropped as a whole, not cut to its valid part, and the message names the key but not the
    // value.
    data.write("current_show.zarn", "[CurrentShow]\nfolderName=Show\naccountHash=0g12\neditorCode=abc\n");
    fs::permissions(data.path() / "current_show.zarn", perms::owner_read | perms::owner_write);
    OutputCapture output;
    const WebIdentity identity = ReadWebIdentity(data.path().string(), nullptr, 1);
    output.Stop();
    EXPECT_EQ(identity.accountHash.size(), 0u);
    EXPECT_EQ(identity.editorCode.size(), 0u);
    EXPECT_FALSE(identity.UsingPortal());
    EXPECT_THAT(output.Err(), HasSubstr("accountHash"));
    EXPECT_THAT(output.Err(), HasSubstr("editorCode"));
    EXPECT_THAT(output.Err(), Not(HasSubstr("0g12")));

    // A folder that does not exist gives an empty identity instead of an error, and the product
    // type is still filled in.
    const WebIdentity none = ReadWebIdentity((data.path() / "elsewhere").string(), nullptr, 1);
    EXPECT_EQ(none.accountHash.size(), 0u);
    EXPECT_EQ(none.productType, 1);
}

TEST(WebIdentity, ServiceAddressesGoThroughTheCheckedSetter) {
    EnsureApplication();
    using networking::ServiceEndpoints;
    TempDir data;
    // Three addresses with different outcomes: the loopback one over plain http and the https one
    // with a path are taken, while the one carrying a query string is refused and leaves its
    // default in place.
    data.write("current_show.zarn",
               "[CurrentShow]\nfolderName=Show\n[Service]\napi1=http://127.0.0.1:8123\n"
               "api1Test=https://gateway.example.org/path?secret=1\napi2=https://portal.example.org/api/\n");
    fs::permissions(data.path() / "current_show.zarn", perms::owner_read | perms::owner_write);
    OutputCapture output;
    ApplyServiceKeys(data.path().string());
    output.Stop();
    // The endpoints are shared by the whole process. They are copied first and restored before any
    // expectation runs, so later tests start from the defaults even if one fails here.
    const ServiceEndpoints now = ServiceEndpoints::Current();
    ServiceEndpoints::RestoreDefaults();
    EXPECT_EQ(now.firstApiBase, "http://127.0.0.1:8123");
    EXPECT_EQ(now.firstApiTestGateway, ServiceEndpoints::Defaults().firstApiTestGateway);
    EXPECT_EQ(now.secondApiBase, "https://portal.example.org/api/");
    EXPECT_THAT(output.Err(), HasSubstr("Service.api1Test"));
    EXPECT_THAT(output.Err(), Not(HasSubstr("secret=1")));
    const std::string err = output.Err();
    size_t lines = 0;
    // Counts the mentions of a service key by searching on from one past each hit. Exactly one
    // means that the refused address was reported once and the accepted ones not at all.
    for (size_t at = err.find("Service."); at != std::string::npos; at = err.find("Service.", at + 1)) ++lines;
    EXPECT_EQ(lines, 1u);
}

TEST(WebIdentity, AddressesOfAnOpenFileAreIgnored) {
    EnsureApplication();
    using networking::ServiceEndpoints;
    TempDir data;
    data.write("current_show.zarn", "[CurrentShow]\nfolderName=Show\n[Service]\napi1=http://127.0.0.1:8123\n");
    fs::permissions(data.path() / "current_show.zarn", perms::owner_read | perms::owner_write | perms::others_read);
    OutputCapture output;
    ApplyServiceKeys(data.path().string());
    output.Stop();
    // Compares the complete set of addresses, so a single key taken from the file would show up.
    // The address itself is one the previous test accepts, which leaves the file's mode as the
    // reason for ignoring it.
    EXPECT_EQ(ServiceEndpoints::Current(), ServiceEndpoints::Defaults());
    EXPECT_THAT(output.Err(), HasSubstr("current_show.zarn"));
}

// The credentials travel to the service and nowhere else: not to the
// output, not to the settings file.
TEST_F(ChangelogsFixture, CredentialsNeverReachTheOutputOrTheSettings) {
    WriteIdentity("accountHash=5ec2e7aa\neditorCode=beefcafe\nportalLicenseUuid=lic-uuid-77\n");
    // Both calls are refused on purpose, because error handling is where request details would
    // most easily slip into a message.
    Json("/getallshowfiles", R"({"message":"refused"})", 403);
    Json("/getavailablelogs", R"({"message":"refused"})", 401);
    OutputCapture output;
    {
        // The launcher lives in an inner block, so it is destroyed while the capture still runs.
        // Whatever it prints or stores on closing is therefore checked too.
        qt::Launcher launcher(&qml, std::make_unique<TestEngineProduct>(engine), nullptr);
        ASSERT_NE(launcher.GetMainController(), nullptr);
        launcher.GetMainController()->onSaveAndUploadButton();
        launcher.GetMainController()->ShowChangelogManager_();
    }
    output.Stop();
    // Proves that requests were really made, without which the searches below would pass for
    // nothing. It is an assertion because the next line reads the first request.
    ASSERT_GE(server.RequestCount(), 2u);
    EXPECT_THAT(server.Requests()[0].target, HasSubstr("5ec2e7aa"));  // it did go to the service
    // Read after the launcher is gone, so settings written during its shutdown are included.
    const std::string settings = ReadBytes(fs::path(dataFolder) / "general_settings.zarn");
    for (const char* secret : {"5ec2e7aa", "beefcafe", "lic-uuid-77"}) {
        EXPECT_THAT(output.Out() + output.Err(), Not(HasSubstr(secret)));
        EXPECT_THAT(settings, Not(HasSubstr(secret)));
    }
}

}  // namespace
}  // namespace zarn::test
