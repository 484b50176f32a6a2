// Sharing the change logs of a show folder: which files go, in what order,
// as what multipart form, the show look-up, the checks and their order, and
// that a refused or unanswered upload is reported as a failure.
#include "network_api/Sources/share_logfiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>

#include "network_api/tests/web_api2/web_api2_fixture.h"
#include "tests/support/http/multipart_form_data.h"
#include "tests/support/output_capture.h"
#include "tests/support/temp_dir.h"

namespace zarn::networking::test {
namespace {

using ::testing::HasSubstr;
using zarn::test::HttpReply;
using zarn_download::ShareLogfiles;

constexpr char kShows[] = "/api/shows/";
constexpr char kChangelogs[] = "/api/changelogs/";
// The idle time-out of tests where one request goes unanswered and the others
// must succeed under the same limit: short enough to keep the test quick,
// long enough that a busy machine serving an answered request late does not
// time it out.
constexpr std::chrono::milliseconds kIdleBesideAnsweredRequests{3000};

const std::string kShowList = R"({"count":1,"results":[
    {"show_name":"Les Mis","show_uuid":"S-1","show_types":[{"license_type":"LT-1"}]}]})";

// Change-log bytes are opaque here; these hold what a careless multipart
// reader or writer would trip on.
const std::string kLogA("ZARN\x00\x01\r\n--\r\n\xff\xfe", 14);
const std::string kLogB("second log\r\n", 12);

// The message of the std::runtime_error `call` throws, or "(no throw)".
template <typename Call>
std::string ThrownText(Call call) {
    try {
        call();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "(no throw)";
}

class Share : public WebApi2Test {
protected:
    Share() {
        server.Route("GET", kShows, HttpReply::Bytes(200, kShowList));
        server.Route("POST", kChangelogs, HttpReply::Bytes(201, R"({"id":7})"));
    }

    void Run(const std::string& token = "tok") {
        ShareLogfiles(folder.path().string(), token, "L-1", "LT-1", "Les Mis");
    }

    std::vector<std::string> Paths() const {
        std::vector<std::string> paths;
        for (const auto& request : server.Requests()) paths.push_back(request.method + " " + request.path);
        return paths;
    }

    // The file names of the uploads, from each POST's file part.
    std::vector<std::string> UploadedNames() const {
        std::vector<std::string> names;
        for (const auto& request : server.Requests()) {
            if (request.method != "POST") continue;
            const auto parts = zarn::test::ParseMultipartRequest(request);
            names.push_back(parts.size() == 4 ? parts[3].Header("Content-Disposition").value_or("") : "(bad form)");
        }
        return names;
    }

    zarn::test::TempDir folder;
};

TEST_F(Share, PostsEachChangeLogInNameOrderAsTheForm) {
    folder.write("b.logdata", kLogB);
    folder.write("a.logdata", kLogA);
    folder.write("c.txt", "not a log");
    folder.write("Old.LOGDATA", "other case");  // the listing is case-sensitive here
    std::filesystem::create_directory(folder.path() / "x.logdata");
    std::filesystem::create_symlink(folder.path() / "a.logdata", folder.path() / "l.logdata");
    zarn::test::OutputCapture output;

    Run();

    output.Stop();
    EXPECT_EQ(Paths(), (std::vector<std::string>{"GET /api/shows/", "POST /api/changelogs/", "POST /api/changelogs/"}));
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].Header("Authorization").value_or("(none)"), "Bearer tok");
    EXPECT_EQ(requests[0].target, "/api/shows/");
    EXPECT_EQ(requests[0].Header("Content-Type"), std::nullopt);

    const std::vector<std::pair<std::string, std::string>> files = {{"a.logdata", kLogA}, {"b.logdata", kLogB}};
    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].first);
        const auto& request = requests[i + 1];
        EXPECT_EQ(request.Header("Authorization").value_or("(none)"), "Bearer tok");
        EXPECT_THAT(request.Header("Content-Type").value_or(""), ::testing::StartsWith("multipart/form-data"));
        const auto parts = zarn::test::ParseMultipartRequest(request);
        ASSERT_EQ(parts.size(), 4u);
        const std::vector<std::pair<std::string, std::string>> fields = {
            {"license_uuid", "L-1"}, {"license_type_uuid", "LT-1"}, {"show_uuid", "S-1"}};
        for (size_t f = 0; f < fields.size(); ++f) {
            EXPECT_EQ(parts[f].Header("Content-Disposition"), "form-data; name=\"" + fields[f].first + "\"");
            EXPECT_EQ(parts[f].body, fields[f].second);
        }
        EXPECT_EQ(parts[3].Header("Content-Disposition"),
                  "form-data; name=\"uploaded_file\"; filename=\"" + files[i].first + "\"");
        EXPECT_EQ(parts[3].Header("Content-Type"), "application/octet-stream");
        EXPECT_EQ(parts[3].body, files[i].second);
    }

    const std::string out = output.Out();
    const auto first = out.find("Uploaded a.logdata:\n{\"id\":7}\n");
    const auto second = out.find("Uploaded b.logdata:\n{\"id\":7}\n");
    EXPECT_NE(first, std::string::npos) << out;
    EXPECT_NE(second, std::string::npos) << out;
    EXPECT_LT(first, second);
    EXPECT_THAT(out, HasSubstr("POST multipart " + server.Origin() + "/api/changelogs/ -> HTTP 201\n{\"id\":7}\n"));
    EXPECT_THAT(out + output.Err(), ::testing::Not(HasSubstr("tok")));
}

TEST_F(Share, RefusedUploadDoesNotPassForShared) {
    folder.write("a.logdata", kLogA);
    folder.write("b.logdata", kLogB);
    folder.write("c.logdata", "third");
    server.RouteOnce("POST", kChangelogs, HttpReply::Bytes(403, R"({"detail":"no"})"));
    server.RouteOnce("POST", kChangelogs, HttpReply::Bytes(201, "{}"));
    server.RouteOnce("POST", kChangelogs, HttpReply::Bytes(500, "oops"));
    zarn::test::OutputCapture output;

    const std::string thrown = ThrownText([&] { Run(); });

    output.Stop();
    EXPECT_EQ(thrown, "ShareLogfiles: 2 of 3 uploads failed: a.logdata (HTTP 403), c.logdata (HTTP 500)");
    EXPECT_EQ(UploadedNames().size(), 3u);  // every file is still tried
    EXPECT_THAT(output.Out(), HasSubstr("Upload of a.logdata failed: HTTP 403\n"));
    EXPECT_THAT(output.Out(), HasSubstr("Uploaded b.logdata:\n{}\n"));
    EXPECT_THAT(output.Out(), HasSubstr("Upload of c.logdata failed: HTTP 500\n"));
    EXPECT_THAT(output.Out(), ::testing::Not(HasSubstr("Uploaded a.logdata")));
}

TEST_F(Share, UnansweredUploadEndsAfterTheIdleTimeoutAsAFailure) {
    const ScopedIdleTimeout idle(kIdleBesideAnsweredRequests);
    folder.write("a.logdata", kLogA);
    folder.write("b.logdata", kLogB);
    server.RouteOnce("POST", kChangelogs, HttpReply::Bytes(201, "{}").StallBeforeReply());

    EXPECT_EQ(ThrownText([&] { Run(); }), "ShareLogfiles: 1 of 2 uploads failed: a.logdata (HTTP 0)");
    EXPECT_EQ(server.RequestCount(), 3u);
}

TEST_F(Share, UploadCutOffBeforeTheReplyReachesTheServiceOnceAndFails) {
    folder.write("a.logdata", kLogA);
    server.RouteOnce("POST", kChangelogs, HttpReply::Bytes(201, "{}").CloseWithoutReply());
    zarn::test::OutputCapture output;

    const std::string thrown = ThrownText([&] { Run(); });

    output.Stop();
    EXPECT_EQ(thrown, "ShareLogfiles: 1 of 1 uploads failed: a.logdata (HTTP 0)");
    EXPECT_EQ(UploadedNames().size(), 1u);
}

TEST_F(Share, FolderWithoutChangeLogsOrWithoutFolder) {
    folder.write("show.txt", "x");
    EXPECT_EQ(ThrownText([&] { Run(); }), "(no throw)");
    EXPECT_EQ(ThrownText([&] { ShareLogfiles(folder.file("missing"), "tok", "L-1", "LT-1", "Les Mis"); }),
              "(no throw)");
    EXPECT_EQ(Paths(), (std::vector<std::string>{"GET /api/shows/", "GET /api/shows/"}));
}

TEST_F(Share, FileNamesCannotBreakThePartHeader) {
    folder.write("n\nx.logdata", "1");
    folder.write("q\"x.logdata", "2");
    folder.write("r\rx.logdata", "3");
    folder.write("\xc3\xa9t\xc3\xa9 1;2.logdata", "4");
    Run();
    const std::string prefix = "form-data; name=\"uploaded_file\"; filename=\"";
    EXPECT_EQ(UploadedNames(),
              (std::vector<std::string>{prefix + "n%0Ax.logdata\"", prefix + "q%22x.logdata\"",
                                        prefix + "r%0Dx.logdata\"", prefix + "\xc3\xa9t\xc3\xa9 1;2.logdata\""}));
}

TEST_F(Share, MissingIdentifiersStopBeforeAnyRequest) {
    struct Case {
        const char* licenseUuid;
        const char* licenseTypeUuid;
        const char* showName;
    };
    for (const Case& row : {Case{"", "LT-1", "Les Mis"}, Case{"L-1", "", "Les Mis"}, Case{"L-1", "LT-1", ""}}) {
        EXPECT_EQ(ThrownText([&] {
                      ShareLogfiles(folder.path().string(), "tok", row.licenseUuid, row.licenseTypeUuid, row.showName);
                  }),
                  "ShareLogfiles: missing license/show identifiers.");
    }
    EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(Share, ShowListOutcomes) {
    const ScopedIdleTimeout idle(kIdleBesideAnsweredRequests);
    folder.write("a.logdata", kLogA);
    const std::vector<std::pair<const char*, HttpReply>> cases = {
        {"unknown show", HttpReply::Bytes(200, R"({"results":[{"show_name":"Other","show_uuid":"S-9",
                                                    "show_types":[{"license_type":"LT-1"}]}]})")},
        {"refused with the list", HttpReply::Bytes(401, kShowList).Header("X-Note", "status is not looked at")},
        {"plain text", HttpReply::Bytes(200, "maintenance")},
        {"broken off", HttpReply::Bytes(200, kShowList).CloseAfter(10)},
        {"silent", HttpReply::Bytes(200, kShowList).StallBeforeReply()},
    };
    for (const auto& [name, reply] : cases) {
        SCOPED_TRACE(name);
        server.RouteOnce("GET", kShows, reply);
        const size_t before = server.RequestCount();
        const std::string thrown = ThrownText([&] { Run(); });
        const bool listRefusedButReadable = std::string(name) == "refused with the list";
        // The list is read whatever the status; only a list without the show stops.
        EXPECT_EQ(thrown, listRefusedButReadable ? "(no throw)" : "ShareLogfiles: could not resolve showUuid.");
        EXPECT_EQ(server.RequestCount() - before, listRefusedButReadable ? 2u : 1u);
    }
}

TEST_F(Share, EmptyTokenFailsAtTheFirstUpload) {
    folder.write("a.logdata", kLogA);
    EXPECT_EQ(ThrownText([&] { Run(""); }), "UploadChangelogApi2: bearerToken is empty.");
    EXPECT_EQ(Paths(), (std::vector<std::string>{"GET /api/shows/"}));
}

TEST_F(Share, UploadChecksItsArgumentsInOrder) {
    const std::string file = folder.write("a.logdata", kLogA);
    struct Case {
        std::vector<std::string> args;  // licenseUuid, licenseTypeUuid, showUuid, token, path
        std::string expected;
    };
    const std::vector<Case> cases = {
        {{"", "", "", "", ""}, "UploadChangelogApi2: licenseUuid is empty."},
        {{"L", "", "", "", ""}, "UploadChangelogApi2: licenseTypeUuid is empty."},
        {{"L", "T", "", "", ""}, "UploadChangelogApi2: showUuid is empty."},
        {{"L", "T", "S", "", file}, "UploadChangelogApi2: bearerToken is empty."},
        {{"L", "T", "S", "tok", ""}, "UploadChangelogApi2: changelogFilePath is empty."},
        {{"L", "T", "S", "tok", folder.file("none.logdata")},
         "UploadChangelogApi2: changelog file does not exist: " + folder.file("none.logdata")},
        {{"L", "T", "S", "tok", folder.path().string()},
         "UploadChangelogApi2: changelog file does not exist: " + folder.path().string()},
    };
    for (const auto& row : cases) {
        const auto& a = row.args;
        EXPECT_EQ(ThrownText([&] { zarn_download::UploadChangelogApi2(a[0], a[1], a[2], a[3], a[4]); }), row.expected);
    }
    EXPECT_EQ(server.RequestCount(), 0u);

    int status = -1;
    const QByteArray body = zarn_download::UploadChangelogApi2("L", "T", "S", "tok", file, &status);
    EXPECT_EQ(status, 201);
    EXPECT_EQ(body, QByteArray(R"({"id":7})"));
    EXPECT_EQ(UploadedNames(), (std::vector<std::string>{"form-data; name=\"uploaded_file\"; filename=\"a.logdata\""}));
}

TEST_F(Share, UnopenableFileIsRefusedBeforeSending) {
    const QUrl url(QString::fromStdString(server.Origin() + kChangelogs));
    for (const std::string& path : {folder.path().string(), folder.file("gone.logdata")}) {
        EXPECT_EQ(ThrownText([&] { zarn_download::PostChangelogMultipart(url, "tok", "L", "T", "S", path); }),
                  "Failed to open changelog file: " + path);
    }
    EXPECT_EQ(server.RequestCount(), 0u);
}

TEST(FindShowUuid, PicksTheShowByNameAndLicenseType) {
    struct Case {
        const char* name;
        const char* body;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"second of two with the name",
         R"({"results":[{"show_name":"Show","show_uuid":"S-1","show_types":[{"license_type":"other"}]},
                        {"show_name":"Show","show_uuid":"S-2","show_types":[{"license_type":"x"},{"license_type":"LT"}]}]})",
         "S-2"},
        {"first of two that match",
         R"({"results":[{"show_name":"Show","show_uuid":"S-1","show_types":[{"license_type":"LT"}]},
                        {"show_name":"Show","show_uuid":"S-2","show_types":[{"license_type":"LT"}]}]})",
         "S-1"},
        {"name compared exactly",
         R"({"results":[{"show_name":"show","show_uuid":"S-1","show_types":[{"license_type":"LT"}]},
                        {"show_name":"Show ","show_uuid":"S-2","show_types":[{"license_type":"LT"}]}]})",
         ""},
        {"type on another show only",
         R"({"results":[{"show_name":"Show","show_uuid":"S-1","show_types":[]},
                        {"show_name":"Else","show_uuid":"S-2","show_types":[{"license_type":"LT"}]}]})",
         ""},
        {"members of the wrong type are skipped",
         R"({"results":[{"show_name":"Show","show_uuid":1,"show_types":[{"license_type":"LT"}]},
                        {"show_name":"Show","show_uuid":"S-2","show_types":{"license_type":"LT"}},
                        {"show_name":"Show","show_uuid":"S-3","show_types":[{"license_type":7},"LT",null]},
                        "Show",
                        {"show_name":"Show","show_uuid":"S-4","show_types":[{"license_type":"LT"}]}]})",
         "S-4"},
        {"results not an array", R"({"results":{"show_name":"Show"}})", ""},
        {"array body", R"([{"show_name":"Show","show_uuid":"S-1","show_types":[{"license_type":"LT"}]}])", ""},
        {"not JSON", "<html>", ""},
        {"empty", "", ""},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(zarn_download::FindShowUuid(QByteArray(row.body), "Show", "LT"), row.expected) << row.name;
    }
}

}  // namespace
}  // namespace zarn::networking::test
