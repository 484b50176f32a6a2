// How the flows end when the service refuses, the caller cancels, the plan
// is unsafe or repeats a destination; sizes beyond 32 bits.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "network_api/Sources/download_thread.h"
#include "network_api/Sources/show_download.h"
#include "network_api/tests/download/download_fixture.h"
#include "tests/support/output_capture.h"

namespace zarn::networking::test {
namespace {

namespace fs = std::filesystem;
using zarn::test::HttpReply;
using zarn_download::DownloadException;
using namespace std::chrono_literals;

// The length 2 is passed on its own because the literal ends in a zero byte that must not count,
// so the hash is exactly the bytes 01 and 02.
const zarn::core::DataVector kHash(reinterpret_cast<const uint8_t*>("\x01\x02"), 2);

class ShowDownloadFailureTest : public DownloadTest {
protected:
    // Only names the folder and does not create it, so a test can tell from its existence whether
    // a flow made it.
    std::string Folder() const { return (temp.path() / "show").string(); }

    // The default "-" stands for Folder(). An empty string can therefore be passed on as a real
    // argument, which the "No show folder given." checks depend on.
    bool First(const DownloadPlan* plan, std::atomic<bool>* cancel = nullptr, std::string folder = "-") {
        return zarn_download::PerformShowDownload(kHash, log.Callbacks(), cancel, folder == "-" ? Folder() : folder,
                                                  plan);
    }
    // Passes a null cancel flag, so the cancel tests have to go through the first flow.
    bool Second(const DownloadPlan* plan, std::string folder = "-") {
        return zarn_download::PerformShowDownload2(log.Callbacks(), nullptr, folder == "-" ? Folder() : folder, 1,
                                                   plan, "tok", "Acme", "Show", "id");
    }

    // The text of the DownloadException that `run` throws; empty when none.
    static std::string Thrown(const std::function<void()>& run) {
        // Lives until the function returns, so what the run prints is captured even when it
        // throws.
        zarn::test::OutputCapture quiet;
        try {
            // Only DownloadException is turned into text. Another exception type leaves this
            // helper and fails the test.
            run();
        } catch (const DownloadException& e) {
            return e.what();
        }
        // An empty result also fails a comparison with an expected message, so a run that wrongly
        // succeeds does not go unnoticed.
        return {};
    }

    struct CancelledRun {
        // Stays false when the download throws, so a test has to look at `thrown` as well to tell
        // a plain cancel from an error.
        bool completed = false;
        std::string thrown;  // what the download threw; empty when nothing
        // Written by the cancelling thread, and to be read only after that thread has been joined.
        std::chrono::steady_clock::time_point cancelledAt;
    };
    // Runs `download` while another thread sets its cancel flag as the
    // server's request number `requests` arrives. A cancel test must see the
    // flag set while a reply is still held back; on a busy machine the
    // canceller may run only after that, and the run shows nothing, so the
    // tests compare `cancelledAt` with the hold and repeat with a longer one.
    CancelledRun CancelAfterRequests(size_t requests, const std::function<bool(std::atomic<bool>*)>& download) {
        std::atomic<bool> cancel{false};
        CancelledRun run;
        std::thread canceller([&] {
            // The result of the wait is not looked at, so the flag is set whichever way the wait
            // ends.
            server.WaitForRequests(requests, 30s);
            run.cancelledAt = std::chrono::steady_clock::now();
            cancel = true;
        });
        // An exception is kept as text so that the join below is still reached. Destroying a
        // std::thread that is still joinable would end the whole process.
        try {
            run.completed = download(&cancel);
        } catch (const std::exception& e) {
            run.thrown = e.what();
        }
        // The thread holds references to `cancel` and `run`, so it must end before they go out of
        // scope. The join also makes its write to `cancelledAt` visible here.
        canceller.join();
        return run;
    }

    zarn::test::ScopedIdleTimeout idle{5s};
};

TEST_F(ShowDownloadFailureTest, RefusalsOfTheService) {
    DownloadPlan empty;
    struct Case {
        const char* name;
        std::function<void(zarn::test::FakeHttpServer&)> serve;
        // Chooses the flow: true runs Second, false runs First.
        bool second;
        std::string text;
        // Whether the show folder exists after the failure. The first flow has made it by the time
        // the file list is refused, but not while the show information is failing.
        bool folderMade;
    };
    // The first flow shows the "message" field of a JSON refusal, as in "x" or "down", and the
    // whole body when it is not JSON, as with "<html>". The second flow puts the body after its
    // own text unchanged, so {"detail":"no"} appears as it was sent.
    const std::vector<Case> cases = {
        {"show information refused",
         [](auto& s) { s.Route("POST", "/getshowinfo", HttpReply::Bytes(401, R"({"message":"x"})")); }, false,
         "Unable to Get Show Information.x", false},
        {"show information unreadable",
         [](auto& s) { s.Route("POST", "/getshowinfo", HttpReply::Bytes(200, "<html>")); }, false,
         "Unable to Get Show Information.<html>", false},
        {"file list refused",
         [this](auto& s) {
             // The show information has to succeed here, or the run would end before it asked for
             // the file list.
             ServeShowInfo();
             s.Route("POST", "/getallshowfiles", HttpReply::Bytes(500, R"({"message":"down"})"));
         },
         false, "Getting file list failed: down", true},
        {"second file list refused",
         [](auto& s) { s.Route("GET", "/api/license-files/filelist/", HttpReply::Bytes(403, R"({"detail":"no"})")); },
         true, R"(Getting file list failed: {"detail":"no"})", false},
        {"secure links refused",
         [](auto& s) {
             // An empty list is a valid answer and is enough to bring the flow to the request for
             // the links.
             s.Route("GET", "/api/license-files/filelist/", HttpReply::Bytes(200, R"({"results":[]})"));
             s.Route("GET", "/api/license-files/securelinks/", HttpReply::Bytes(500, "oops"));
         },
         true, "Getting secure links failed: oops", false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // The row with the refused file list leaves a folder behind, which would spoil the
        // `folderMade` check of the rows after it.
        fs::remove_all(Folder());
        row.serve(server);
        // A null plan makes the flows ask the service for the list of files, which the last three
        // rows need.
        EXPECT_EQ(Thrown([&] { row.second ? Second(nullptr) : First(nullptr); }), row.text);
        EXPECT_EQ(fs::exists(Folder()), row.folderMade);
    }
}

TEST_F(ShowDownloadFailureTest, NoShowFolderAndUnsafeDestinations) {
    ServeShowInfo();
    server.Route("GET", "/api/license-files/filelist/", HttpReply::Bytes(200, R"({"results":[]})"));
    server.Route("GET", "/file", HttpReply::Generated(200, 10, 1));
    DownloadPlan none;
    EXPECT_EQ(Thrown([&] { First(&none, nullptr, ""); }), "No show folder given.");
    EXPECT_EQ(Thrown([&] { Second(&none, ""); }), "No show folder given.");
    // Both flows check the folder argument before they send anything.
    EXPECT_EQ(server.RequestCount(), 0u);

    // "../escape" leaves the folder and "/etc/passwd" is absolute. In "data/../../x" the first
    // ".." cancels "data" and the second leaves the folder. "." is the folder itself, "data/" has
    // no file name, and the last one is empty.
    for (const std::string destination : {"../escape", "/etc/passwd", "data/../../x", ".", "data/", ""}) {
        SCOPED_TRACE(destination);
        DownloadPlan plan;
        // The good entry comes first on purpose: if destinations were checked one by one during
        // the transfers, "/file" would already have been requested for "fine".
        plan.entries = {Entry("/file", "fine", 10), Entry("/file", destination, 10)};
        EXPECT_EQ(Thrown([&] { First(&plan); }), "Unsafe destination: " + destination);
        EXPECT_EQ(Thrown([&] { Second(&plan); }), "Unsafe destination: " + destination);
    }
    // Refused before any transfer started.
    for (const auto& request : server.Requests()) EXPECT_NE(request.path, "/file");
    // This is where "../escape" would land, seen from the show folder.
    EXPECT_FALSE(fs::exists(temp.path() / "escape"));
}

TEST_F(ShowDownloadFailureTest, CancelDuringTheShowInformationWritesNothing) {
    // Each round holds the reply longer, and the first round in which the cancel came in time
    // decides the test.
    for (const std::chrono::milliseconds hold : {300ms, 3000ms, 20000ms}) {
        SCOPED_TRACE("the show information held back " + std::to_string(hold.count()) + " ms");
        fs::remove_all(Folder());
        server.Route(
            "POST", "/getshowinfo",
            HttpReply::Bytes(200, R"({"show_info":{"customer_name":"A","show_name":"S","license_id":"L"}})").Delay(hold));
        // The server keeps counting across rounds, so this is also the index of the first request
        // of the current round.
        const size_t before = server.RequestCount();
        // A fresh log for each round, as the statuses of an earlier, undecided round would break
        // the exact comparison below.
        CallbackLog statuses;
        const CancelledRun run = CancelAfterRequests(before + 1, [&](std::atomic<bool>* cancel) {
            return zarn_download::PerformShowDownload(kHash, statuses.Callbacks(), cancel, Folder(), nullptr);
        });
        const auto requests = server.Requests();
        ASSERT_GT(requests.size(), before);
        // With a hold of 300 ms, a cancel 350 ms after the request arrived proves nothing, as the
        // flow may already have had its answer.
        if (run.cancelledAt >= requests[before].received + hold) continue;  // the reply went out first
        // A cancel is reported by the return value false and not by an exception.
        EXPECT_EQ(run.thrown, "");
        EXPECT_FALSE(run.completed);
        EXPECT_FALSE(fs::exists(Folder()));
        // The show information was the only request, so the flow did not go on to the file list.
        EXPECT_EQ(requests.size(), before + 1);
        EXPECT_EQ(statuses.Statuses(), std::vector<std::string>{"Getting Show Info..."});
        return;
    }
    FAIL() << "the cancel never came while the show information was held back";
}

// A cancel at this stage does not drop files: all twenty must be in place, yet the run returns
// false and does not announce the show as ready.
TEST_F(ShowDownloadFailureTest, CancelDuringTransfersStillFetchesEveryFile) {
    ServeShowInfo();
    for (const std::chrono::milliseconds hold : {20ms, 300ms, 3000ms}) {
        SCOPED_TRACE("each file held back " + std::to_string(hold.count()) + " ms");
        fs::remove_all(Folder());
        DownloadPlan plan;
        for (int i = 0; i < 20; ++i) {
            server.Route("GET", std::string("/c").append(std::to_string(i)), HttpReply::Generated(200, 50, i).Delay(hold));
            plan.entries.push_back(Entry(std::string("/c").append(std::to_string(i)), std::string("c").append(std::to_string(i)), 50));
        }
        const size_t before = server.RequestCount();
        zarn::test::OutputCapture output;
        // The show information and the first file.
        const CancelledRun run = CancelAfterRequests(before + 2, [&](std::atomic<bool>* cancel) { return First(&plan, cancel); });
        output.Stop();
        const auto requests = server.Requests();
        ASSERT_GT(requests.size(), before);
        // Transfers overlap, so the latest arrival is searched for by time. The offset skips the
        // requests of earlier rounds.
        const auto lastArrival = std::max_element(requests.begin() + static_cast<std::ptrdiff_t>(before), requests.end(),
                                                  [](const auto& a, const auto& b) { return a.received < b.received; });
        // The flag only has to be set before the last held reply was due; the files before it may
        // already be complete.
        if (run.cancelledAt >= lastArrival->received + hold) continue;  // every file went out first
        EXPECT_EQ(run.thrown, "");
        EXPECT_FALSE(run.completed);
        for (int i = 0; i < 20; ++i) EXPECT_TRUE(fs::exists(fs::path(Folder()) / (std::string("c").append(std::to_string(i)))));
        EXPECT_EQ(output.Out().find("is now ready"), std::string::npos);
        return;
    }
    FAIL() << "the cancel never came while a file was held back";
}

// 4294967295 still fits in 32 unsigned bits, but with the 2 bytes of "small" the total is
// 4294967297, which a 32-bit sum would wrap to 1.
TEST_F(ShowDownloadFailureTest, SizesBeyond32BitsAndRepeatedDestinations) {
    ServeShowInfo();
    server.Route("GET", "/a", HttpReply::Generated(200, 2, 1));
    server.Route("GET", "/b", HttpReply::Generated(200, 2, 2));
    DownloadPlan huge;
    huge.entries = {Entry("/a", "big", 4294967295), Entry("/b", "small", 2)};
    // The big file arrives short, which fails the run after the total was reported.
    EXPECT_NE(Thrown([&] { First(&huge); }).find("4294967295"), std::string::npos);
    EXPECT_EQ(log.Totals(), std::vector<uint64_t>{4294967297});

    DownloadPlan repeated;
    // "data/./same" and "data/same" are one file once normalised. The first entry wins, so the
    // body from "/a" stays, and the error output names the repeated destination as it was written.
    repeated.entries = {Entry("/a", "data/same", 2), Entry("/b", "data/./same", 2), Entry("/b", "other", 2)};
    zarn::test::OutputCapture output;
    EXPECT_TRUE(First(&repeated));
    output.Stop();
    EXPECT_EQ(ReadFile((fs::path(Folder()) / "data" / "same").string()), zarn::test::GeneratedHttpBody(2, 1));
    EXPECT_NE(output.Err().find("data/./same"), std::string::npos) << output.Err();
    size_t fetchedB = 0;
    for (const auto& request : server.Requests()) fetchedB += request.path == "/b" ? 1 : 0;
    EXPECT_EQ(fetchedB, 2u);  // once for "small" above, once for "other"
    // Two files of 2 bytes each; the repeated entry is left out of the total, which would
    // otherwise be 6.
    EXPECT_EQ(log.Totals().back(), 4u);
}

TEST_F(ShowDownloadFailureTest, AFailedFileStopsTheRunAndKeepsWhatArrived) {
    ServeShowInfo();
    server.Route("GET", "/ok", HttpReply::Generated(200, 10, 1));
    // The refusal body is 2 bytes long, just the size the plan gives for "bad", so a check of the
    // size alone would accept it.
    server.Route("GET", "/bad", HttpReply::Bytes(500, "no"));
    // A completed run removes this file, as the debris in ShowDownloadTest shows. Here it must
    // survive, because the run fails before the clean-up.
    temp.write("show/sd_local_info", "{}");
    DownloadPlan plan;
    plan.entries = {Entry("/ok", "ok", 10), Entry("/bad", "bad", 2)};
    EXPECT_EQ(Thrown([&] { First(&plan); }), zarn_download::kNetworkErrorText);
    EXPECT_TRUE(fs::exists(fs::path(Folder()) / "ok"));
    EXPECT_FALSE(fs::exists(fs::path(Folder()) / "bad"));
    EXPECT_FALSE(fs::exists(fs::path(Folder()) / "bad.tmp"));
    EXPECT_TRUE(fs::exists(fs::path(Folder()) / "sd_local_info"));
}

TEST_F(ShowDownloadFailureTest, SecondFlowChecksTheLinkChecksum) {
    // The "file_uuid" u1 joins this entry to its link below. The size matches the served body, so
    // only the checksum can fail.
    server.Route("GET", "/api/license-files/filelist/",
                 HttpReply::Bytes(200, R"({"results":[{"file_uuid":"u1","file_type":"song","file_size":10}]})"));
    server.Route("GET", "/api/license-files/securelinks/",
                 HttpReply::Bytes(200, R"({"results":[{"file_uuid":"u1","file_name":"A.std","uploaded_file":")" +
                                           Link("/s") + R"(","checksum":")" + std::string(32, '0') +
                                           R"(","checksum_type":"MD5"}]})"));
    server.Route("GET", "/s", HttpReply::Generated(200, 10, 3));
    EXPECT_NE(Thrown([&] { Second(nullptr); }).find("MD5 checksum"), std::string::npos);
    // The file must not appear under its final name when the checksum does not match.
    EXPECT_FALSE(fs::exists(fs::path(Folder()) / "data" / "A.std"));
}

}  // namespace
}  // namespace zarn::networking::test
