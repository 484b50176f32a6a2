// Whole shows through both flows: what lands in the show folder, what the
// callbacks see, the limit of threads in flight, and the failures and
// refusals of the flows.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <thread>

#include "network_api/Sources/download_thread.h"
#include "network_api/Sources/show_download.h"
#include "network_api/Sources/show_download_helpers.h"
#include "network_api/tests/download/download_fixture.h"
#include "tests/support/output_capture.h"

namespace zarn::networking::test {
namespace {

namespace fs = std::filesystem;
using zarn::test::HttpReply;
using zarn_download::DownloadException;
using namespace std::chrono_literals;

const zarn::core::DataVector kHash(reinterpret_cast<const uint8_t*>("\x01\x02"), 2);

// One served file: its path on the fake, where it must land, its body.
struct ServedFile {
    std::string path;
    std::string stored;  // relative to the show folder
    uint64_t size;
    // Together with `size` this fixes the body, so the server and the checks can each generate the
    // same bytes and no copy is kept.
    uint64_t seed;
};

class ShowDownloadTest : public DownloadTest {
protected:
    std::string Folder() const { return (temp.path() / "show").string(); }

    // Has to run before the download, as the flow asks for these paths as soon as it has its list.
    void Serve(const std::vector<ServedFile>& files) {
        for (const auto& file : files) server.Route("GET", file.path, HttpReply::Generated(200, file.size, file.seed));
    }

    // Every file in place with its body, nothing else but `extra` there.
    void ExpectShowFolder(const std::vector<ServedFile>& files, std::set<std::string> extra = {}) {
        // Starts with the files the caller allows besides the served ones.
        std::set<std::string> expected = std::move(extra);
        for (const auto& file : files) {
            expected.insert(file.stored);
            EXPECT_EQ(ReadFile((fs::path(Folder()) / file.stored).string()),
                      zarn::test::GeneratedHttpBody(file.size, file.seed))
                << file.stored;
            // The log knows a file by its full, normalised path, so the lookup has to build the
            // path in the same form.
            const auto progress = log.ProgressOf((fs::path(Folder()) / file.stored).lexically_normal().string());
            // Stops this helper before back() is called on an empty list, which would be
            // undefined.
            ASSERT_FALSE(progress.empty()) << file.stored;
            // The last report for a file must show it complete, with the done and total figures
            // both equal to its size.
            EXPECT_EQ(progress.back().done, static_cast<int64_t>(file.size));
            EXPECT_EQ(progress.back().total, static_cast<int64_t>(file.size));
        }
        // The whole folder is compared, not just the expected names, so leftovers that were not
        // cleaned up also fail the test. Directories are passed over.
        std::set<std::string> found;
        for (const auto& entry : fs::recursive_directory_iterator(Folder())) {
            if (!entry.is_directory()) found.insert(fs::relative(entry.path(), Folder()).string());
        }
        EXPECT_EQ(found, expected);
        EXPECT_TRUE(log.Failures().empty());
    }

    // Plants what an earlier, broken run could leave. ExpectShowFolder does not expect these three
    // files, so a run passes only when it removes them.
    void LeaveDebris() {
        fs::create_directories(fs::path(Folder()) / "data");
        temp.write("show/sd_local_info", "{}");
        temp.write("show/kt_server_info", "{}");
        temp.write("show/data/Stale.std.tmp", "half");
    }

    zarn::test::ScopedIdleTimeout idle{5s};
};

std::string FileInfoJson(const ServedFile& file, const std::string& type, const std::string& name,
                         const std::string& link) {
    // The id drops the slash of the path, so "/f3" becomes "c-f3". Size and checksum are those of
    // the body the server generates, so the entry stands up to a check of the file.
    return R"({"cloud_id":"c-)" + file.path.substr(1) + R"(","file_type":")" + type +
           R"(","original_file_created":0,"file_uploaded":0,"size":)" + std::to_string(file.size) +
           R"(,"checksum":")" + zarn::test::GeneratedHttpBodySha256(file.size, file.seed) +
           R"(","checksum_type":"SHA-256","link":")" + link + R"(","recommended_filename":")" + name +
           R"(","major_version":1,"minor_version":0})";
}

TEST_F(ShowDownloadTest, TwentyFilesThroughTheFirstApi) {
    // These three get their place from their kind. The first two names are built from customer,
    // show and licence in lower case, so "0A1b" turns into "0a1b".
    std::vector<ServedFile> files = {
        {"/f0", "acme_theatre-big_show-0a1b.showdata", 5000, 100},
        {"/f1", "acme_theatre-big_show-0a1b.score", 70000, 101},
        {"/f2", "AlbumArtwork.jpg", 1234, 102},
    };
    for (int i = 3; i < 20; ++i) {
        // The sizes run from 3007 to 19007 and the seeds differ too, so a body stored under the
        // wrong name is noticed.
        files.push_back({"/f" + std::to_string(i), "data/Song" + std::to_string(i) + ".std",
                         static_cast<uint64_t>(1000 * i + 7), static_cast<uint64_t>(100 + i)});
    }
    std::string list = R"({"customer_name":"Acme Theatre","show_name":"Big Show","license_id":"0A1b","files":[)";
    const char* types[] = {"SHOWDATA", "SCORE", "ARTWORK"};
    for (size_t i = 0; i < files.size(); ++i) {
        if (i > 0) list += ",";
        // "ignored" as the recommended name shows that the first three kinds do not use it. Songs
        // do, and land under data/ with it.
        list += FileInfoJson(files[i], i < 3 ? types[i] : "SONG", i < 3 ? "ignored" : fs::path(files[i].stored).filename().string(),
                             Link(files[i].path));
    }
    list += "]}";
    ServeShowInfo();
    server.Route("POST", "/getallshowfiles", HttpReply::Bytes(200, list));
    Serve(files);
    LeaveDebris();

    zarn::test::OutputCapture output;
    // The null plan makes the flow build its work from the list served above.
    EXPECT_TRUE(zarn_download::PerformShowDownload(kHash, log.Callbacks(), nullptr, Folder(), nullptr));
    output.Stop();

    ExpectShowFolder(files);
    EXPECT_EQ(log.Statuses(),
              (std::vector<std::string>{"Getting Show Info...", "Getting Show Data...", "Getting Show Files..."}));
    uint64_t total = 0;
    for (const auto& file : files) total += file.size;
    // The total is reported once, as the sum of all twenty sizes.
    EXPECT_EQ(log.Totals(), std::vector<uint64_t>{total});
    EXPECT_NE(output.Out().find("Download Complete. The Show 'Big Show' is now ready."), std::string::npos);
    EXPECT_EQ(output.Out().find("s3cr3tSig"), std::string::npos);
    EXPECT_EQ(output.Err().find("s3cr3tSig"), std::string::npos);
}

TEST_F(ShowDownloadTest, TwentyFilesThroughTheSecondApi) {
    // id, type, link file name, where it lands
    struct Listed {
        std::string type;
        std::string linkName;
        ServedFile file;
    };
    // Covers the naming rules: a kind with blanks around it still counts, the change log keeps the
    // case of "0A1b" while its neighbours do not, and an unknown kind goes to data/ under its link
    // name. With no link name, the file is stored directly in the show folder under its id,
    // "u-g5".
    std::vector<Listed> listed = {
        {"showdata", "x.showdata", {"/g0", "acme_theatre-big_show_2-0a1b.showdata", 5000, 200}},
        {" scoredata ", "x.score", {"/g1", "acme_theatre-big_show_2-0a1b.score", 9000, 201}},
        {"ARTWORK", "art.jpg", {"/g2", "AlbumArtwork.jpg", 1200, 202}},
        {"logdata", "whatever.logdata", {"/g3", "acme_theatre-big_show_2-0A1b-0.0.logdata", 800, 203}},
        {"misc", "Extra.std", {"/g4", "data/Extra.std", 900, 204}},
        {"misc", "", {"/g5", "u-g5", 300, 205}},
    };
    for (int i = 6; i < 20; ++i) {
        const std::string name = "Song" + std::to_string(i) + ".std";
        // The ull suffixes give 64-bit unsigned values; a plain int here would be a narrowing
        // conversion, which the braces do not allow.
        listed.push_back({"song", name, {"/g" + std::to_string(i), "data/" + name, 500ull * i, 200ull + i}});
    }
    std::string fileList = R"({"count":21,"results":[)";
    std::string links = R"({"count":20,"results":[)";
    for (size_t i = 0; i < listed.size(); ++i) {
        const auto& [type, linkName, file] = listed[i];
        // The same id goes into both lists, as it is the only thing that joins a file to its link:
        // "/g0" gives "u-g0".
        const std::string id = "u-" + file.path.substr(1);
        // Each entry can end in a comma because the "u-nolink" entry always follows and closes the
        // list.
        fileList += R"({"file_uuid":")" + id + R"(","file_type":")" + type + R"(","file_size":)" +
                    std::to_string(file.size) + "},";
        // The blanks around the link and the spelling "sha256" are deliberate; the flow has to
        // trim the one and accept the other.
        links += std::string(i ? "," : "") + R"({"file_uuid":")" + id + R"(","file_name":")" + linkName +
                 R"(","uploaded_file":"  )" + Link(file.path) + R"( ","checksum":")" +
                 zarn::test::GeneratedHttpBodySha256(file.size, file.seed) + R"(","checksum_type":"sha256"})";
    }
    // The 21st file has no link. The run must still succeed, without a file for it.
    fileList += R"({"file_uuid":"u-nolink","file_type":"song","file_size":5}]})";
    links += "]}";
    server.Route("GET", "/api/license-files/filelist/", HttpReply::Bytes(200, fileList));
    server.Route("GET", "/api/license-files/securelinks/", HttpReply::Bytes(200, links));
    std::vector<ServedFile> files;
    for (const auto& item : listed) files.push_back(item.file);
    Serve(files);
    LeaveDebris();

    EXPECT_TRUE(zarn_download::PerformShowDownload2(log.Callbacks(), nullptr, Folder(), 1, nullptr, "tok",
                                                    "Acme Theatre", "Big Show #2", "0A1b"));

    ExpectShowFolder(files);
    EXPECT_EQ(log.Statuses(), (std::vector<std::string>{"Getting Show Data...", "Getting Show Files..."}));
    uint64_t total = 0;
    for (const auto& file : files) total += file.size;
    // The 5 bytes of "u-nolink" are not in this total, as only files with a link count.
    EXPECT_EQ(log.Totals(), std::vector<uint64_t>{total});
}

TEST_F(ShowDownloadTest, SeventeenFilesStartOnlyAfterTheFirstSixteenEnded) {
    ServeShowInfo();
    DownloadPlan plan;
    std::vector<ServedFile> files;
    for (int i = 0; i < 17; ++i) {
        const std::string path = "/p" + std::to_string(i);
        // The delay keeps transfers open long enough to overlap; with instant replies the limit
        // might never be reached.
        server.Route("GET", path, HttpReply::Generated(200, 100, i).Delay(100ms));
        files.push_back({path, "data/p" + std::to_string(i), 100, static_cast<uint64_t>(i)});
        plan.entries.push_back(Entry(path, "data/p" + std::to_string(i), 100));
    }
    EXPECT_TRUE(zarn_download::PerformShowDownload(kHash, log.Callbacks(), nullptr, Folder(), &plan));
    ExpectShowFolder(files);

    const auto requests = server.Requests();
    // Points into `requests`, so that copy has to stay unchanged while the pointer is in use. The
    // second loop compares addresses to leave this record out.
    const zarn::test::HttpRequestRecord* last = nullptr;
    for (const auto& request : requests) {
        if (request.path == "/p16") last = &request;
    }
    ASSERT_NE(last, nullptr);
    size_t others = 0;
    for (const auto& request : requests) {
        // Also passes over the request for the show information, whose path does not begin with
        // "/p".
        if (request.path.rfind("/p", 0) != 0 || &request == last) continue;
        ++others;
        // The files go in groups: the seventeenth waits for all sixteen before it and does not
        // take the first place that falls free. A pool that refilled its places would fail here.
        EXPECT_LE(request.finished, last->started) << request.path;
    }
    EXPECT_EQ(others, 16u);
    EXPECT_LE(server.PeakRequestsInFlight(), 16u);
}

}  // namespace
}  // namespace zarn::networking::test
