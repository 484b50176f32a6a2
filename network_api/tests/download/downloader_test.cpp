// The progress counter, the single-file entry of the program and the
// redaction of links in error texts.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "network_api/Sources/progress_callback.h"
#include "network_api/Sources/redacted_url.h"
#include "network_api/Sources/synchronous_downloader.h"
#include "network_api/tests/download/download_fixture.h"
#include "tests/support/output_capture.h"

namespace zarn::networking::test {
namespace {

namespace fs = std::filesystem;
using zarn::test::HttpReply;
using namespace std::chrono_literals;

class DownloaderTest : public DownloadTest {};

// 5,000,000,000 is above 4,294,967,295, the largest unsigned 32-bit value, so a counter cut to 32
// bits would show a different number. The second half checks that the summary's number formatting
// does not stay behind on std::cout.
TEST_F(DownloaderTest, ProgressCountsBeyond32BitsAndTheSummaryLeavesCoutAlone) {
    ProgressCallback probe("big.bin");
    // Set before the copy is made; the calls on the copy below must reach this log.
    probe.SetGuiCallback(log.Callbacks());
    auto owned = std::make_unique<ProgressCallback>(probe);  // shares the metrics
    (*owned)(5'000'000'000, 4'500'000'000, 0, 0);
    (*owned)(5'000'000'000, 5'000'000'000, 0, 0);

    const auto progress = log.ProgressOf("big.bin");
    ASSERT_EQ(progress.size(), 2u);
    EXPECT_EQ(progress[1].done, 5'000'000'000);
    EXPECT_EQ(progress[1].total, 5'000'000'000);
    EXPECT_EQ(probe.GetMetrics().callbacks, 2u);
    EXPECT_EQ(probe.GetMetrics().totalDownload, 5'000'000'000);

    const auto precision = std::cout.precision();
    zarn::test::OutputCapture output;
    // Called on the copy, while the end time is read through `probe` further down.
    owned->DownloadComplete();
    // Default formatting gives no digit grouping and six significant digits, so 1.234567 prints as
    // 1.23457. A grouping locale or a changed precision left behind would alter this line.
    std::cout << 1234567 << " " << 1.234567 << std::endl;
    output.Stop();
    // The summary counts in units of 1,048,576 bytes: 5,000,000,000 / 1,048,576 is 4,768.37.
    EXPECT_NE(output.Out().find("[big.bin] Download Complete: callbacks: 2 totalDownload: 4,768.37"),
              std::string::npos)
        << output.Out();
    EXPECT_NE(output.Out().find("\n1234567 1.23457\n"), std::string::npos) << output.Out();
    EXPECT_EQ(std::cout.precision(), precision);
    EXPECT_GT(probe.GetMetrics().endTime, 0.0);
}

TEST_F(DownloaderTest, StreamsIntoTheFileAndReportsTheOutcome) {
    zarn::test::ScopedIdleTimeout idle(2s);
    // 3 << 20 is 3,145,728 bytes.
    server.Route("GET", "/big", HttpReply::Generated(200, 3 << 20, 5));
    server.Route("GET", "/gone", HttpReply::Bytes(404, "gone"));
    const std::string path = temp.file("big.bin");

    ProgressCallback probe("big");
    SynchronousDownloader downloader;
    // The downloader takes ownership of the copy, so the test reads the numbers through `probe`,
    // which shares them.
    const DownloadOutcome good = downloader.Download(Link("/big"), path, std::make_unique<ProgressCallback>(probe));
    EXPECT_TRUE(good.Succeeded());
    EXPECT_EQ(good.bytes, 3 << 20);
    EXPECT_EQ(ReadFile(path), zarn::test::GeneratedHttpBody(3 << 20, 5));
    EXPECT_GT(probe.GetMetrics().callbacks, 0u);
    EXPECT_EQ(probe.GetMetrics().totalDownload, 3 << 20);

    // The same downloader is used again, now without a progress callback. A 404 must fill in both
    // the HTTP status and a network error.
    const DownloadOutcome gone = downloader.Download(Link("/gone"), path);
    EXPECT_FALSE(gone.Succeeded());
    EXPECT_EQ(gone.status, 404);
    EXPECT_NE(gone.networkError, 0);
    EXPECT_EQ(gone.error.find("Signature"), std::string::npos) << gone.error;

    // A file that cannot be opened sends nothing.
    const size_t before = server.RequestCount();
    const DownloadOutcome unopened = downloader.Download(Link("/big"), temp.file("no/such/folder"));
    EXPECT_EQ(unopened.error, "Failed to open output file");
    EXPECT_EQ(server.RequestCount(), before);
}

// A stalled transfer prints its start and end lines; the time-out line comes
// only with a progress callback that follows the transfer.
TEST_F(DownloaderTest, StalledDownloadSaysTimedOutOnlyToAFollowedTransfer) {
    zarn::test::ScopedIdleTimeout idle(300ms);
    server.Route("GET", "/silent", HttpReply::Bytes(200, "x").StallBeforeReply());
    const std::string path = temp.file("stalled.bin");
    const std::string start = "Downloading file \"" + path + "\" now.\n";
    const std::string end = "\tDownload of file \"" + path + "\" is complete.\n";
    struct Case {
        const char* name;
        bool withCallback;
    };
    // The same stalled transfer runs twice, and the progress callback is the only difference.
    const Case cases[] = {{"no callback", false}, {"callback", true}};
    for (const Case& c : cases) {
        SynchronousDownloader downloader;
        zarn::test::OutputCapture output;
        const DownloadOutcome outcome = downloader.Download(
            Link("/silent"), path, c.withCallback ? std::make_unique<ProgressCallback>("stalled.bin") : nullptr);
        output.Stop();
        EXPECT_TRUE(outcome.timedOut) << c.name;
        // Searched for as one string, so nothing may be printed between the two lines. The end
        // line appears even though the transfer timed out.
        EXPECT_NE(output.Out().find(start + end), std::string::npos) << c.name << ": " << output.Out();
        // Comparing with the flag checks both directions: the line must be there with a callback
        // and absent without one.
        EXPECT_EQ(output.Out().find("\tDownload timed out.\n") != std::string::npos, c.withCallback)
            << c.name << ": " << output.Out();
    }
}

// The failing downloads run first, against a file holding "GOOD", so a single wrong replacement
// would show; the good download then has to replace it.
TEST_F(DownloaderTest, SingleFileReplacesAGoodFileOnlyWithAWholeBody) {
    // "/silent" times out; the other downloads are answered and must not
    // time out under the same limit when a busy machine serves them late.
    zarn::test::ScopedIdleTimeout idle(3000ms);
    server.Route("GET", "/log", HttpReply::Bytes(200, "NEW LOG"));
    server.Route("GET", "/empty", HttpReply::Bytes(200, ""));
    // 203 is in the success range but is not 200, so its body must not be taken for the file.
    server.Route("GET", "/other", HttpReply::Bytes(203, "not the log"));
    server.Route("GET", "/silent", HttpReply::Bytes(200, "x").StallBeforeReply());
    server.Route("GET", "/gone", HttpReply::Bytes(404, "gone"));
    const std::string path = temp.write("show.logdata", "GOOD");

    ZARNDownloader downloader;
    // An empty 200 reply, a 203, a time-out and a 404 each return false without throwing.
    for (const char* failing : {"/empty", "/other", "/silent", "/gone"}) {
        SCOPED_TRACE(failing);
        EXPECT_FALSE(downloader.Download(Link(failing), path));
        EXPECT_EQ(ReadFile(path), "GOOD");
        EXPECT_FALSE(fs::exists(path + ".tmp"));
    }
    EXPECT_TRUE(downloader.Download(Link("/log"), path));
    EXPECT_EQ(ReadFile(path), "NEW LOG");
    EXPECT_FALSE(fs::exists(path + ".tmp"));

    // A folder in the destination's place is reported by an exception, unlike the failed transfers
    // above, which return false.
    fs::create_directory(temp.path() / "folder.logdata");
    try {
        downloader.Download(Link("/log"), temp.file("folder.logdata"));
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Failed to open file for write.");
    }
    // The temporary file must not be left behind when the destination cannot be replaced.
    EXPECT_FALSE(fs::exists(temp.file("folder.logdata.tmp")));
}

// Needs neither server nor folder, so it does without the fixture.
TEST(RedactedUrl, LinksLoseTheirQueryFragmentAndUserInfo) {
    const QUrl link(QStringLiteral("https://user:pw@cdn.example/f/a b.bin?Signature=abc&X=1#frag"));
    // The result is percent-encoded: the space in "a b.bin" becomes "%20".
    EXPECT_EQ(RedactedUrl(link), "https://cdn.example/f/a%20b.bin");
    struct Case {
        QString text;
        QString expected;
    };
    // The link may stand in the error text decoded or encoded, and both forms come out as the same
    // decoded address. The third row holds an address that is not in the list passed in, such as a
    // redirect target, and it is shortened too. A text without an address passes through
    // unchanged.
    const std::vector<Case> cases = {
        {QStringLiteral("Error transferring ") + link.toString() + QStringLiteral(" - server replied: Not Found"),
         QStringLiteral("Error transferring https://cdn.example/f/a b.bin - server replied: Not Found")},
        {QStringLiteral("Error transferring ") + link.toString(QUrl::FullyEncoded) + QStringLiteral(" - x"),
         QStringLiteral("Error transferring https://cdn.example/f/a b.bin - x")},
        {QStringLiteral("Redirected to https://u:p@other.example/z?token=t#f - refused"),
         QStringLiteral("Redirected to https://other.example/z - refused")},
        {QStringLiteral("Connection closed"), QStringLiteral("Connection closed")},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(RedactedErrorText(row.text, {link}).toStdString(), row.expected.toStdString());
    }
}

}  // namespace
}  // namespace zarn::networking::test
