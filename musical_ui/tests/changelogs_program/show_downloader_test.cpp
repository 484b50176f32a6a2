/*
 * Exercises the show downloader's controller together with its QML view. The first group of tests
 * calls the reporting methods directly and sets the clock by hand, so throttling can be checked
 * without real waiting. The second group runs whole downloads on the worker against a local HTTP
 * server, where results arrive later and have to be waited for. Signals are recorded by spies,
 * which must be attached before the action they observe.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSignalSpy>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "musical_ui/controllers/Sources/show_downloader_controller.h"
#include "tests/support/http/fake_http_server.h"
#include "tests/support/http/scoped_service_endpoints.h"
#include "tests/support/output_capture.h"
#include "tests/support/qt/qt_event_loop.h"
#include "tests/support/quick/qml_test_environment.h"
#include "tests/support/temp_dir.h"

namespace zarn::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using namespace std::chrono_literals;

// Members are destroyed in reverse order of declaration, so the controller goes before the QML
// engine it was given. The view pointer is borrowed from the controller and is of no use once that
// is reset.
class DownloaderTest : public ::testing::Test {
protected:
    DownloaderTest() {
        AddProgramImportPath(qml);
        controller = std::make_unique<qt::ShowDownloaderController>(&qml, nullptr, nullptr, 1);
        // The lambda reads the member now at each call, so a later At changes the time the
        // controller sees without setting the clock again.
        controller->SetClock([this] { return now; });
        view = controller->GetQmlObject();
    }

    // The view's signals, as delivered to it: (received, total) pairs.
    static std::vector<std::pair<double, double>> Pairs(const QSignalSpy& spy) {
        std::vector<std::pair<double, double>> pairs;
        for (const QList<QVariant>& call : spy) pairs.emplace_back(call[0].toDouble(), call[1].toDouble());
        return pairs;
    }
    // Times are absolute offsets from start, not steps: At(150ms) followed by At(200ms) moves the
    // clock on by 50 ms.
    void At(std::chrono::milliseconds since) { now = start + since; }

    QQmlApplicationEngine qml;
    std::chrono::steady_clock::time_point start{std::chrono::seconds(1000)};
    // Initialised from start, which therefore has to be declared first.
    std::chrono::steady_clock::time_point now = start;
    std::unique_ptr<qt::ShowDownloaderController> controller;
    QObject* view = nullptr;
};

// The report at 150 ms goes out. The one at 200 ms comes only 50 ms later and is held back, the
// one at 260 ms is 110 ms after the last sent and passes, and so does the one at 400 ms.
TEST_F(DownloaderTest, ProgressIsThrottledAndSummedOverFiles) {
    ASSERT_NE(view, nullptr);
    QSignalSpy totals(view, SIGNAL(totalProgressChanged(double,double)));
    QSignalSpy items(view, SIGNAL(progressChanged(double,double)));
    controller->SetTotalBytes(1000);
    struct Report {
        int ms;
        const char* item;
        uint64_t done;
    };
    for (const Report& r : {Report{150, "A", 100}, Report{200, "A", 100}, Report{260, "A", 100}, Report{400, "B", 50}}) {
        At(std::chrono::milliseconds(r.ms));
        controller->ReportProgress(r.item, r.done, 500);
    }
    // A's repeated 100 replaces its earlier value instead of adding to it, hence 100 twice. B then
    // adds its own 50, which makes 150 of the 1000 set as the total.
    EXPECT_THAT(Pairs(totals), ElementsAre(std::pair(100.0, 1000.0), std::pair(100.0, 1000.0), std::pair(150.0, 1000.0)));
    EXPECT_EQ(items.count(), 3);
}

TEST_F(DownloaderTest, NothingCountsBeforeTheTotalIsKnownOrWithoutASize) {
    QSignalSpy totals(view, SIGNAL(totalProgressChanged(double,double)));
    QSignalSpy items(view, SIGNAL(progressChanged(double,double)));
    At(50ms);
    controller->ReportProgress("A", 10, 100);  // within 100 ms of the start
    At(150ms);
    controller->ReportProgress("A", 0, 0);  // no size
    controller->ReportProgress("A", 20, 100);
    At(160ms);
    controller->ReportProgress("A", 30, 100);  // not throttled: the time stays until the total is known
    // The two item signals are the reports of 20 and 30. The early one and the one without a size
    // sent nothing, and no sum can be shown while the total is unknown.
    EXPECT_EQ(items.count(), 2);
    EXPECT_EQ(totals.count(), 0);
    controller->SetTotalBytes(200);
    At(170ms);
    // Passes at 170 ms because the reports before the total was known did not start a throttle
    // interval. A's 40 replaces its earlier amounts, so the sum is 40, and B's 60 at 300 ms brings
    // it to 100.
    controller->ReportProgress("A", 40, 100);
    At(300ms);
    controller->ReportProgress("B", 60, 100);
    EXPECT_THAT(Pairs(totals), ElementsAre(std::pair(40.0, 200.0), std::pair(100.0, 200.0)));
}

// Sizes beyond 32 bits arrive exactly.
TEST_F(DownloaderTest, LargeSizesAreNotCut) {
    QSignalSpy totals(view, SIGNAL(totalProgressChanged(double,double)));
    // Cut to 32 bits, this value would shrink to 3. A double holds whole numbers exactly up to 2
    // to the power of 53, so neither this value nor its double is rounded on the way through the
    // signal.
    const uint64_t big = (uint64_t{1} << 40) + 3;
    controller->SetTotalBytes(big * 2);
    At(200ms);
    controller->ReportProgress("A", big, big);
    ASSERT_EQ(totals.count(), 1);
    EXPECT_EQ(totals[0][0].toDouble(), static_cast<double>(big));
    EXPECT_EQ(totals[0][1].toDouble(), static_cast<double>(big * 2));
}

TEST_F(DownloaderTest, StatusReachesTheViewAndCancelHidesIt) {
    EXPECT_EQ(view->property("downloadStatus").toString(), "Starting up...");
    controller->SetStatus("Getting Show Data...");
    EXPECT_EQ(view->property("downloadStatus").toString(), "Getting Show Data...");
    // The window is not required to be visible at once, so the test waits for it. Otherwise the
    // later check that cancelling hides it could pass on a window that had never been shown.
    ASSERT_TRUE(WaitUntil([&] { return view->property("visible").toBool(); }));
    QSignalSpy cancelled(controller.get(), SIGNAL(Cancelled()));
    // Calls the view's own cancel function by name, so the route from QML back to the controller
    // is tested, not just the controller's flag.
    ASSERT_TRUE(QMetaObject::invokeMethod(view, "cancel"));
    EXPECT_EQ(cancelled.count(), 1);
    EXPECT_TRUE(controller->IsCancelled());
    EXPECT_TRUE(WaitUntil([&] { return !view->property("visible").toBool(); }));
}

TEST_F(DownloaderTest, AnErrorDialogClosedByTheWindowSystemCountsAsAcknowledged) {
    QSignalSpy complete(controller.get(), SIGNAL(downloadComplete()));
    controller->ReportError("Unable to Get Show Information.");
    // The cast is needed because close and isVisible belong to the window class, not to QObject.
    // It yields null if the dialog is no window of its own.
    auto* dialog = qobject_cast<QQuickWindow*>(view->findChild<QObject*>(QStringLiteral("errorDialog")));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->property("text").toString(), "Unable to Get Show Information.");
    EXPECT_TRUE(WaitUntil([&] { return !view->property("visible").toBool(); }));
    // Closes the window without pressing any button in it. The signal is counted straight
    // afterwards with no wait, so it has to be sent during the close itself.
    dialog->close();
    EXPECT_EQ(complete.count(), 1);
}

// Adds a local server and a scratch folder for complete downloads. The endpoints are built from
// the server's address, so the server must be declared before them.
class DownloaderFlowTest : public DownloaderTest {
protected:
    // A plan with a single file. Its size of 10 matches the ten bytes the tests serve for it, and
    // its destination is relative to the folder passed to Download.
    std::unique_ptr<DownloadPlan> Plan() {
        auto plan = std::make_unique<DownloadPlan>();
        DownloadPlanEntry entry;
        entry.file_type = "SONG";
        entry.destination = "data/song.bin";
        entry.size = 10;
        entry.link = server.Origin() + "/files/song.bin";
        plan->entries.push_back(entry);
        return plan;
    }

    FakeHttpServer server;
    ScopedServiceEndpoints endpoints{server.Origin()};
    TempDir folder;
};

// The worker hands its error text on without waiting for the GUI thread,
// which may itself be waiting for the worker.
TEST_F(DownloaderFlowTest, AnErrorWhileTheGuiWaitsForTheWorkerDoesNotHang) {
    server.Route("POST", "/getshowinfo", HttpReply::Bytes(401, R"({"message":"expired"})"));
    controller->Download(folder.path().string(), Plan(), false, WebIdentity{});
    // The GUI thread busy, not turning its event loop, while the worker fails.
    ASSERT_TRUE(server.WaitForRequests(1, std::chrono::seconds(10)));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Sleeps in place of WaitUntil, so that nothing posted to the GUI thread is delivered
    // meanwhile. A worker that waited for the GUI thread would still be running at the deadline
    // and fail the check below.
    while (controller->IsWorkerRunning() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_FALSE(controller->IsWorkerRunning());
    // Destroys the controller while anything the worker posted to this thread is still
    // undelivered, which must not block or crash either.
    controller.reset();
}

TEST_F(DownloaderFlowTest, AFlowFailureIsShownWithItsText) {
    server.Route("POST", "/getshowinfo", HttpReply::Bytes(401, R"({"message":"expired"})"));
    QSignalSpy finished(controller.get(), SIGNAL(workerFinished()));
    controller->Download(folder.path().string(), Plan(), false, WebIdentity{});
    QObject* dialog = view->findChild<QObject*>(QStringLiteral("errorDialog"));
    ASSERT_TRUE(WaitUntil([&] { return dialog->property("visible").toBool(); }));
    EXPECT_THAT(dialog->property("text").toString().toStdString(), HasSubstr("Unable to Get Show Information."));
    EXPECT_TRUE(WaitUntil([&] { return !controller->IsWorkerRunning(); }));
    // The end signal gets a wait of its own, as it may be delivered after the worker has stopped
    // counting as running.
    EXPECT_TRUE(WaitUntil([&] { return finished.count() == 1; }));
}

TEST_F(DownloaderFlowTest, AnUnexpectedFailureIsPrintedAndMarked) {
    server.Route("POST", "/getshowinfo",
                 HttpReply::Bytes(200, R"({"show_info":{"customer_name":"C","show_name":"S","license_id":"L"}})"));
    server.Route("GET", "/files/song.bin", HttpReply::Bytes(200, "0123456789"));
    // The show folder's path is taken by an ordinary file, so nothing can be created beneath it.
    // The service answers normally here, which makes the file system the cause of the failure.
    folder.write("blocker", "a file where the show folder should be");
    OutputCapture output;
    controller->Download((folder.path() / "blocker").string(), Plan(), false, WebIdentity{});
    QObject* dialog = view->findChild<QObject*>(QStringLiteral("errorDialog"));
    ASSERT_TRUE(WaitUntil([&] { return dialog->property("visible").toBool(); }));
    // The dialog can appear while the worker is still busy. Waiting for its end keeps the capture
    // open until everything it prints has been written.
    ASSERT_TRUE(WaitUntil([&] { return !controller->IsWorkerRunning(); }));
    output.Stop();
    EXPECT_THAT(output.Err(), HasSubstr("An error occured: "));
    EXPECT_EQ(controller->Status(), "Error!");
}

TEST_F(DownloaderFlowTest, AFinishedDownloadAnnouncesItsEnd) {
    server.Route("POST", "/getshowinfo",
                 HttpReply::Bytes(200, R"({"show_info":{"customer_name":"C","show_name":"S","license_id":"L"}})"));
    server.Route("GET", "/files/song.bin", HttpReply::Bytes(200, "0123456789"));
    QSignalSpy complete(controller.get(), SIGNAL(downloadComplete()));
    controller->Download(folder.path().string(), Plan(), false, WebIdentity{});
    ASSERT_TRUE(WaitUntil([&] { return !controller->IsWorkerRunning(); }));
    // Read without a further wait: the announcement must have been made by the time the worker no
    // longer counts as running.
    EXPECT_EQ(complete.count(), 1);
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "data" / "song.bin"));
}

}  // namespace
}  // namespace zarn::test
