// One file per thread: what reaches the destination, the callbacks and the
// waiting side for each way a transfer can end.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <filesystem>
#include <optional>

#include "network_api/Sources/download_thread.h"
#include "network_api/tests/download/download_fixture.h"
#include "tests/support/output_capture.h"

namespace zarn::networking::test {
namespace {

namespace fs = std::filesystem;
using zarn::test::HttpReply;
using zarn_download::DownloadException;
using zarn_download::DownloadThreadList;
using zarn_download::ExpectedFile;
using namespace std::chrono_literals;

// Gives lower-case hexadecimal digits.
std::string Md5Hex(const std::string& bytes) {
    return QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Md5).toHex().toStdString();
}

std::string Upper(std::string text) {
    // The cast matters because toupper is undefined for negative values, which a plain char may
    // hold.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The same length and seed give the same body, so an expected body can be rebuilt instead of
// stored.
constexpr uint64_t kSeed = 11;

// One transfer: the server's reply, what the caller expects of the file, the idle limit, and what
// must be seen afterwards. A row whose `stored` is nullopt must also make the wait throw.
struct Row {
    const char* name;
    HttpReply reply;
    ExpectedFile expected;
    std::chrono::milliseconds idle;
    // nullopt: no downloadFailed call; "": any text naming a network error.
    std::optional<std::string> failure;
    // The body the destination must hold afterwards; nullopt: still "OLD".
    std::optional<std::string> stored;
    bool progressToEnd;  // the last progress call is (size, size)
    bool noProgress;
};

class DownloadThreadTest : public DownloadTest {};

// Runs each row as its own download with its own route, destination and callback log, then
// compares the exception, the destination, the temporary file, the callbacks and the printed text
// with the row.
TEST_F(DownloadThreadTest, EveryOutcomeOfOneFile) {
    const std::string body1000 = zarn::test::GeneratedHttpBody(1000, kSeed);
    // Digest of a body with the same length but another seed, so a row using it can fail on the
    // checksum alone.
    const std::string otherSha = zarn::test::GeneratedHttpBodySha256(1000, kSeed + 1);
    // Rows that do not test the idle time-out get ample time: a loaded
    // machine may take longer than a short one to serve the first request.
    constexpr std::chrono::milliseconds kAmple = 5000ms;
    // Network failures call downloadFailed and throw; a wrong size or checksum throws without that
    // call. A listed size of 0 or an empty checksum is not checked, and an unknown checksum type
    // lets the file through. Type names match as "SHA-256", "sha256" or "md5", and digests in
    // either case. The drip row sends 30 bytes at one per 50 ms, about 1.5 s in all, which is more
    // than its 1000 ms limit, so it passes only if the limit measures silence and not the whole
    // transfer.
    const std::vector<Row> rows = {
        {"200 with length", HttpReply::Generated(200, 3000, kSeed), {}, kAmple, std::nullopt,
         zarn::test::GeneratedHttpBody(3000, kSeed), true, false},
        {"200 without length",
         HttpReply::Generated(200, 2000, kSeed).WithFraming(HttpReply::Framing::EndByClose), {}, kAmple, std::nullopt,
         zarn::test::GeneratedHttpBody(2000, kSeed), false, true},
        {"204 without body", HttpReply::Bytes(204, ""), {}, kAmple,
         "Download failed with code 204: HTTP Response not success", std::nullopt, false, false},
        {"203 with a body", HttpReply::Bytes(203, "not the file"), {}, kAmple,
         "Download failed with code 203: HTTP Response not success", std::nullopt, false, false},
        {"stall after the head", HttpReply::Generated(200, 1000, kSeed).StallAfter(0), {}, 200ms,
         "Download failed with code 0: Timeout Error", std::nullopt, false, false},
        {"slow drip within the idle time-out", HttpReply::Generated(200, 30, kSeed).Drip(1, 50ms), {}, 1000ms,
         std::nullopt, zarn::test::GeneratedHttpBody(30, kSeed), false, false},
        {"closed after 500 of 1000", HttpReply::Generated(200, 1000, kSeed).CloseAfter(500), {}, kAmple, "",
         std::nullopt, false, false},
        {"404", HttpReply::Bytes(404, "gone"), {}, kAmple, "", std::nullopt, false, false},
        {"999 of 1000 listed", HttpReply::Generated(200, 999, kSeed), {1000, "", ""}, kAmple, std::nullopt,
         std::nullopt, false, false},
        {"listed size matches", HttpReply::Generated(200, 1000, kSeed), {1000, "", ""}, kAmple, std::nullopt,
         body1000, false, false},
        {"wrong SHA-256", HttpReply::Generated(200, 1000, kSeed), {0, otherSha, "SHA-256"}, kAmple, std::nullopt,
         std::nullopt, false, false},
        {"SHA-256 in upper case", HttpReply::Generated(200, 1000, kSeed),
         {1000, Upper(zarn::test::GeneratedHttpBodySha256(1000, kSeed)), "sha256"}, kAmple, std::nullopt, body1000,
         false, false},
        {"MD5", HttpReply::Generated(200, 1000, kSeed), {0, Md5Hex(body1000), "md5"}, kAmple, std::nullopt, body1000,
         false, false},
        {"wrong SHA-1", HttpReply::Generated(200, 1000, kSeed), {0, std::string(40, 'a'), "SHA1"}, kAmple,
         std::nullopt, std::nullopt, false, false},
        {"unknown checksum type", HttpReply::Generated(200, 1000, kSeed), {0, "deadbeef", "CRC32"}, kAmple,
         std::nullopt, body1000, false, false},
    };
    int index = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Uses the index before the next line raises it, so the first row has "/row0" and
        // "row0.bin".
        const std::string path = "/row" + std::to_string(index);
        // The old content shows whether a failed transfer touched the destination.
        const std::string destination = temp.write("row" + std::to_string(index++) + ".bin", "OLD");
        server.Route("GET", path, row.reply);
        zarn::test::ScopedIdleTimeout idle(row.idle);
        // A log per row, so the count of failures below belongs to this row alone.
        CallbackLog rowLog;

        // Starts before the thread does, so that nothing the transfer prints is missed.
        zarn::test::OutputCapture output;
        DownloadThreadList threads;
        zarn_download::DownloadFile(threads, Link(path), destination, rowLog.Callbacks(), row.expected);
        std::optional<std::string> thrown;
        try {
            // Waits for the thread and also reports its failure; an exception of another type
            // would fail the whole test.
            zarn_download::WaitForAllThreads(threads);
        } catch (const DownloadException& e) {
            thrown = e.what();
        }
        // Stopped before the checks, so that their own messages do not end up in the captured
        // text.
        output.Stop();

        // Throwing and storing exclude each other: a row either throws and keeps "OLD", or returns
        // and holds the new body.
        EXPECT_EQ(thrown.has_value(), !row.stored.has_value());
        EXPECT_EQ(ReadFile(destination), row.stored.value_or("OLD"));
        // The temporary file is the destination's name plus ".tmp" and must be gone after success
        // and failure alike.
        EXPECT_FALSE(fs::exists(destination + ".tmp"));
        const auto failures = rowLog.Failures();
        if (!row.failure) {
            // The message is built only when the check fails, and then the list has a first
            // element.
            EXPECT_TRUE(failures.empty()) << failures.front();
        } else {
            // An assertion, because the checks below index the first element; if it fails, the
            // remaining rows do not run.
            ASSERT_EQ(failures.size(), 1u);
            // The rest of this text depends on the network library, so just the start is compared.
            // Code 0 is excluded because it is the form a time-out takes, as in the stall row.
            if (row.failure->empty()) {
                EXPECT_EQ(failures[0].rfind("Download failed with code ", 0), 0u) << failures[0];
                EXPECT_EQ(failures[0].find("code 0:"), std::string::npos) << failures[0];
            } else {
                EXPECT_EQ(failures[0], *row.failure);
            }
            // Each row with a failure text has no stored body, so it must have thrown. The details
            // go to the callback, while the exception carries the general text.
            EXPECT_EQ(*thrown, zarn_download::kNetworkErrorText);
        }
        const auto progress = rowLog.ProgressOf(destination);
        // Without a Content-Length there is no total to measure against, so no progress call is
        // expected.
        if (row.noProgress) {
            EXPECT_TRUE(progress.empty());
        }
        if (row.progressToEnd) {
            ASSERT_FALSE(progress.empty());
            // The size of the one row that sets progressToEnd; another row setting it would need a
            // 3000-byte body too.
            EXPECT_EQ(progress.back().done, 3000);
            EXPECT_EQ(progress.back().total, 3000);
        }
        // The link's query stands for credentials: never printed or reported.
        for (const std::string& text : {output.Out(), output.Err(), thrown.value_or("")}) {
            EXPECT_EQ(text.find("s3cr3tSig"), std::string::npos) << text;
        }
        for (const auto& failure : failures) EXPECT_EQ(failure.find("s3cr3tSig"), std::string::npos) << failure;
    }
}

// "/one" succeeds, "/two" delivers 99 of the 100 listed bytes, and "/three" answers 404 after 300
// ms. The exception must name the second file, yet the third thread must have finished as well,
// which shows that the wait does not stop at the first failure.
TEST_F(DownloadThreadTest, WaitReportsTheFirstFailureAfterEveryThreadEnded) {
    zarn::test::ScopedIdleTimeout idle(2s);
    server.Route("GET", "/one", HttpReply::Generated(200, 100, 1));
    server.Route("GET", "/two", HttpReply::Generated(200, 99, 2));
    server.Route("GET", "/three", HttpReply::Bytes(404, "gone").Delay(300ms));
    DownloadThreadList threads;
    const auto callbacks = log.Callbacks();
    zarn_download::DownloadFile(threads, Link("/one"), temp.file("one"), callbacks, {100, "", ""});
    zarn_download::DownloadFile(threads, Link("/two"), temp.file("two"), callbacks, {100, "", ""});
    zarn_download::DownloadFile(threads, Link("/three"), temp.file("three"), callbacks);

    try {
        zarn_download::WaitForAllThreads(threads);
        FAIL() << "no exception";
    } catch (const DownloadException& e) {
        EXPECT_NE(std::string(e.what()).find(temp.file("two")), std::string::npos) << e.what();
    }
    // After a failed wait the list stays filled, so the result of each thread can still be read.
    ASSERT_EQ(threads.size(), 3u);
    for (const auto& thread : threads) EXPECT_TRUE(thread->isFinished());
    EXPECT_TRUE(threads[0]->success);
    EXPECT_EQ(threads[2]->errorText, zarn_download::kNetworkErrorText);
    EXPECT_EQ(ReadFile(temp.file("one")), zarn::test::GeneratedHttpBody(100, 1));
    // There was no file here before, and the short body must not leave one.
    EXPECT_FALSE(fs::exists(temp.file("two")));

    // A fully successful wait empties the list.
    zarn_download::DownloadThreadList good;
    zarn_download::DownloadFile(good, Link("/one"), temp.file("again"), callbacks);
    zarn_download::WaitForAllThreads(good);
    EXPECT_TRUE(good.empty());
}

// Three ways the file system can refuse: a folder stands where the file should go, the parent
// folder is missing, or a folder stands where the temporary file should go. Each must reach the
// waiting side as a DownloadException; one escaping from the thread itself would end the process.
TEST_F(DownloadThreadTest, FailuresInsideTheThreadBodyEndTheThreadNotTheProcess) {
    zarn::test::ScopedIdleTimeout idle(2s);
    server.Route("GET", "/file", HttpReply::Generated(200, 100, 1));
    const fs::path folder = temp.path() / "taken.bin";
    fs::create_directory(folder);
    fs::create_directory(temp.path() / "sub");
    fs::create_directory(temp.path() / "sub" / "x.tmp");  // the temporary file cannot be made here
    struct Case {
        std::string destination;
        const char* text;  // part of the failure text
    };
    // The first case fails late, at the rename after the body has arrived, and says so; the other
    // two cannot create the temporary file and report the general text.
    const std::vector<Case> cases = {
        {folder.string(), "rename"},
        {(temp.path() / "missing" / "file").string(), zarn_download::kNetworkErrorText},
        {(temp.path() / "sub" / "x").string(), zarn_download::kNetworkErrorText},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.destination);
        DownloadThreadList threads;
        zarn_download::DownloadFile(threads, Link("/file"), row.destination, log.Callbacks());
        try {
            zarn_download::WaitForAllThreads(threads);
            // Does not leave the test, so the remaining cases still run.
            ADD_FAILURE() << "no exception";
        } catch (const DownloadException& e) {
            EXPECT_NE(std::string(e.what()).find(row.text), std::string::npos) << e.what();
            // The exception repeats the thread's own errorText unchanged.
            EXPECT_EQ(threads.front()->errorText, e.what());
        }
    }
    // The folders in the way must survive, and the temporary file of the failed rename must be
    // removed.
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_FALSE(fs::exists(folder.string() + ".tmp"));
    EXPECT_TRUE(fs::is_directory(temp.path() / "sub" / "x.tmp"));
}

// Opening the temporary name for writing in the ordinary way would follow the link and overwrite
// "victim". The download must leave that file alone and still deliver its own.
TEST_F(DownloadThreadTest, ALeftoverLinkNamedLikeTheTemporaryFileIsNotWrittenThrough) {
    zarn::test::ScopedIdleTimeout idle(2s);
    server.Route("GET", "/file", HttpReply::Generated(200, 100, 1));
    const std::string victim = temp.write("victim", "KEEP");
    const std::string destination = temp.file("song.std");
    // Made before the download starts, so the library finds the name already taken.
    fs::create_symlink(victim, destination + ".tmp");
    DownloadThreadList threads;
    zarn_download::DownloadFile(threads, Link("/file"), destination, log.Callbacks());
    zarn_download::WaitForAllThreads(threads);
    EXPECT_EQ(ReadFile(victim), "KEEP");
    EXPECT_EQ(ReadFile(destination), zarn::test::GeneratedHttpBody(100, 1));
}

}  // namespace
}  // namespace zarn::networking::test
