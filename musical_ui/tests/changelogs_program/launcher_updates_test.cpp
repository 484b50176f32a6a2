/*
 * Drives the launcher against a fake web service on the loopback, from its start to its close. The
 * start runs from the file-list request, through a download if files are outdated, to the main
 * window; the close runs from the close button or a signal, through the question over unsaved
 * edits, to the end of the event loop. Service answers must be set up before the launcher is
 * built, because its constructor already asks for the file list. Start tests then wait on
 * conditions, while close tests run QCoreApplication::exec() under a guard timer whose exit code 7
 * means that the program did not end by itself.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QtQuickTest/quicktest.h>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "musical_ui/Sources/launcher.h"
#include "musical_ui/Sources/termination_signals.h"
#include "musical_ui/controllers/Sources/edit_model.h"
#include "musical_ui/controllers/Sources/musical_main_controller.h"
#include "musical_ui/controllers/Sources/show_downloader_controller.h"
#include "musical_ui/tests/changelogs_program/changelogs_fixture.h"
#include "qml/com/tallowmere/zarn_ui/input_dialog_controller.h"
#include "tests/support/output_capture.h"

namespace zarn::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

namespace fs = std::filesystem;

// The product of the launcher: players on the test engine, counted.
class CountedProduct : public TestEngineProduct {
public:
    // The counter is held by reference because the launcher takes ownership of the product; it has
    // to outlive the launcher, which it does as a fixture member while launchers are locals of the
    // test body.
    CountedProduct(TestEngine& engine, std::atomic<int>& made) : TestEngineProduct(engine), made_(made) {
        performanceEssentialsEnabled = false;
    }
    std::unique_ptr<Interface> CreatePlayer(const QString& showFolder,
                                            std::shared_ptr<PlayerOscCallback> callback) override {
        // Counted before the base class runs, so an attempt that fails to make a player is counted
        // too.
        ++made_;
        return TestEngineProduct::CreatePlayer(showFolder, std::move(callback));
    }

private:
    std::atomic<int>& made_;
};

class LauncherTest : public ChangelogsFixture {
protected:
    // The update check runs inside the constructor, so on return either the main window or the
    // download window can be inspected at once.
    std::unique_ptr<qt::Launcher> Launch() {
        return std::make_unique<qt::Launcher>(&qml, std::make_unique<CountedProduct>(engine, playersMade), nullptr);
    }

    // One file of the service's list, served at /files/<name>.
    std::string FileEntry(const std::string& type, const std::string& name, const std::string& body, int major = 0,
                          int minor = 0) {
        // The route has no query, while the link in the entry below adds one, so the file is
        // served by its path alone.
        server.Route("GET", "/files/" + name, HttpReply::Bytes(200, body));
        // The size comes from the body really served, so entry and download agree: a 100-byte
        // "song.bin" gets size 100, cloud_id "c-song.bin" and, by default, version 0.0. Text is
        // inserted unescaped, so names must not contain quotes or backslashes.
        return R"({"cloud_id":"c-)" + name + R"(","file_type":")" + type + R"(","size":)" +
               std::to_string(body.size()) + R"(,"checksum":"","checksum_type":"","link":")" + server.Origin() +
               "/files/" + name + R"(?Signature=s3cr3tSig","recommended_filename":")" + name +
               R"(","major_version":)" + std::to_string(major) + R"(,"minor_version":)" + std::to_string(minor) +
               "}";
    }
    // Answers both requests a download needs: the file list and the show info. Entries are joined
    // with a comma before each one but the first, so an empty list still gives valid JSON. A test
    // that wants the show info to fail must replace that route after this call.
    void ServeFileList(const std::vector<std::string>& entries) {
        std::string files;
        for (const std::string& entry : entries) files += (files.empty() ? "" : ",") + entry;
        Json("/getallshowfiles",
             R"({"files":[)" + files + R"(],"customer_name":"Demo","show_name":"Demo Show","license_id":"L1"})");
        Json("/getshowinfo", R"({"show_info":{"customer_name":"Demo","show_name":"Demo Show","license_id":"L1"}})");
    }
    // Reads the message box of the launcher's own main window, not that of the fixture's
    // controller, which DialogTitle() reads. The main controller must already exist; a missing
    // dialog gives a readable text that shows up in the failed comparison.
    std::string NoticeTitle(qt::Launcher& launcher) const {
        qt::DialogController* dialog = launcher.GetMainController()->GetMessageDialog();
        return dialog && dialog->GetQmlObject() ? dialog->GetQmlObject()->property("title").toString().toStdString()
                                                : "(no dialog)";
    }
    std::string NoticeText(qt::Launcher& launcher) const {
        qt::DialogController* dialog = launcher.GetMainController()->GetMessageDialog();
        return dialog && dialog->GetQmlObject() ? dialog->GetQmlObject()->property("text").toString().toStdString()
                                                : "(no dialog)";
    }

    // How long a close that must come may take on a busy machine.
    static constexpr std::chrono::milliseconds kCloseWithin{30000};

    // Ends the test's QCoreApplication::exec() with `code` after `time`
    // unless the program ended it first. The timer dies with the test: a
    // stray exit would end every event loop of the tests that run after this
    // one in the same process.
    void ExitUnlessEndedWithin(std::chrono::milliseconds time, int code) {
        exitGuard.setSingleShot(true);
        // The code is captured by value because the timer fires long after this function has
        // returned. Each call adds another connection, so call it once per test.
        QObject::connect(&exitGuard, &QTimer::timeout, [code] { QCoreApplication::exit(code); });
        exitGuard.start(time);
    }

    // Starts at zero for each test, since GoogleTest builds a new fixture object every time; a
    // value of 1 proves that the main window was started once and not twice.
    std::atomic<int> playersMade{0};
    QTimer exitGuard;
};

TEST_F(LauncherTest, WithoutTheServiceTheMainWindowOpensAtOnce) {
    PointAtRefusedPort();
    // Capturing has to begin before the launch, as the message is printed while the constructor
    // runs.
    OutputCapture output;
    auto launcher = Launch();
    output.Stop();
    const std::string line = "Getting file list failed: No error message. Possible network failure.";
    // One whole line: the next message starts on a line of its own.
    EXPECT_THAT(output.Err(), HasSubstr(line + "\n"));
    ASSERT_NE(launcher->GetMainController(), nullptr);
    // A failed check leaves neither a download window nor a message box behind: the failure goes
    // to standard error only.
    EXPECT_EQ(launcher->GetDownloadWindow(), nullptr);
    EXPECT_EQ(launcher->GetMainController()->GetMessageDialog(), nullptr);
    EXPECT_EQ(playersMade, 1);
}

TEST_F(LauncherTest, TheServicesMessageIsPrinted) {
    // An error status whose JSON carries a message: that text takes the place of "No error
    // message", and the start goes on regardless.
    Json("/getallshowfiles", R"({"message":"Unknown show"})", 404);
    OutputCapture output;
    auto launcher = Launch();
    output.Stop();
    EXPECT_THAT(output.Err(), HasSubstr("Getting file list failed: Unknown show"));
    EXPECT_NE(launcher->GetMainController(), nullptr);
}

// The two flags choose which files the service offers; the notice is the full text expected, both
// while downloading and in the message box afterwards.
struct UpdateCase {
    const char* name;
    bool log;
    bool song;
    std::string notice;
};

class UpdateTest : public LauncherTest, public ::testing::WithParamInterface<UpdateCase> {};

TEST_P(UpdateTest, AnOutdatedShowIsFetchedThenTheMainWindowTellsWhy) {
    std::vector<std::string> entries;
    const std::string logName = prefix + "3.1.logdata";
    // The demo log is version 1.0, so 3.1 counts as newer. The bytes, the file name and the
    // entry's version fields all say 3.1.
    if (GetParam().log) entries.push_back(FileEntry("LOG", logName, LogBytes(3, 1), 3, 1));
    if (GetParam().song) entries.push_back(FileEntry("SONG", "extra.bin", GeneratedHttpBody(5000, 7)));
    ServeFileList(entries);

    auto launcher = Launch();
    ASSERT_NE(launcher->GetDownloadWindow(), nullptr);
    // The notice is already worded while the download is still running, but the main window that
    // will show it must not exist yet.
    EXPECT_EQ(launcher->GetMainController(), nullptr);
    EXPECT_EQ(launcher->GetUpdateNotice().toStdString(), GetParam().notice);
    ASSERT_TRUE(WaitUntil([&] { return launcher->GetMainController() != nullptr; }, std::chrono::seconds(20)));

    EXPECT_EQ(NoticeTitle(*launcher), "Files Were Updated");
    EXPECT_EQ(NoticeText(*launcher), GetParam().notice);
    // The log lands in the show folder itself, other files in its "data" folder. Each check also
    // proves that a file not offered did not appear.
    EXPECT_EQ(fs::exists(fs::path(ShowFolder()) / logName), GetParam().log);
    EXPECT_EQ(fs::exists(fs::path(ShowFolder()) / "data" / "extra.bin"), GetParam().song);
    EXPECT_EQ(launcher->GetDownloadWindow(), nullptr);
    EXPECT_EQ(playersMade, 1);
}

// The case names become part of the test names, so they may hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Plans, UpdateTest,
    ::testing::Values(
        UpdateCase{"LogOnly", true, false, "The event log has been updated to version 3.1."},
        UpdateCase{"LogAndSong", true, true,
                   "The event log has been updated to version 3.1 and the show files have been repaired or updated "
                   "to the latest version."},
        UpdateCase{"SongOnly", false, true, "The show files have been repaired or updated to the latest version."}),
    [](const auto& info) { return std::string(info.param.name); });

// Needs no service or window, as the message is built from the plan alone. Of the two log entries,
// 2.0 and then 3.12, the later one in the list gives the version; an empty plan gives an empty
// text.
TEST(UpdateNotice, TheLastChangeLogEntryNamesTheVersion) {
    DownloadPlan plan;
    EXPECT_EQ(qt::Launcher::BuildUpdateMessage(plan), "");
    DownloadPlanEntry log;
    log.file_type = "LOG";
    log.major_version = 2;
    log.minor_version = 0;
    plan.entries.push_back(log);
    // The same object can be changed and added again because the list holds copies; the first
    // entry stays at 2.0.
    log.major_version = 3;
    log.minor_version = 12;
    plan.entries.push_back(log);
    DownloadPlanEntry almostLog;
    // The type must match as a whole: "LOGS" counts as an ordinary show file, so it adds the
    // second half of the sentence and leaves the version at 3.12.
    almostLog.file_type = "LOGS";
    EXPECT_EQ(qt::Launcher::BuildUpdateMessage(plan), "The event log has been updated to version 3.12.");
    plan.entries.push_back(almostLog);
    EXPECT_THAT(qt::Launcher::BuildUpdateMessage(plan).toStdString(), HasSubstr("3.12 and the show files"));
}

// Cancel stops the download; the main window starts once, after the
// download's worker has ended, never while the GUI would have to join it.
TEST_F(LauncherTest, CancelStartsTheMainWindowOnceAfterTheWorker) {
    ServeFileList({FileEntry("SONG", "slow.bin", GeneratedHttpBody(60000, 3))});
    // Replaces the fast route that FileEntry just set, with the same length and content arguments.
    // At 6000 bytes every 60 ms, the 60000 bytes take about 600 ms, which leaves time to cancel in
    // the middle.
    server.Route("GET", "/files/slow.bin",
                 HttpReply::Generated(200, 60000, 3).Drip(6000, std::chrono::milliseconds(60)));
    auto launcher = Launch();
    qt::ShowDownloaderController* window = launcher->GetDownloadWindow();
    ASSERT_NE(window, nullptr);
    // The first request is the file list, so a second one shows that the download itself is under
    // way before it is cancelled.
    ASSERT_TRUE(WaitUntil([&] { return server.RequestCount() >= 2; }));

    ASSERT_TRUE(QMetaObject::invokeMethod(window->GetQmlObject(), "cancel"));
    bool overlapped = false;
    ASSERT_TRUE(WaitUntil(
        [&] {
            // Checked on every poll before the result is returned, so the very poll that first
            // sees the main window is also tested for a worker still running.
            if (launcher->GetMainController() && launcher->GetDownloadWindow() &&
                launcher->GetDownloadWindow()->IsWorkerRunning()) {
                overlapped = true;
            }
            return launcher->GetMainController() != nullptr;
        },
        std::chrono::seconds(20)));
    EXPECT_FALSE(overlapped);
    // The condition never holds, so this just lets events run for 300 ms; a second start would
    // show in the player count below.
    WaitUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(playersMade, 1);
    EXPECT_EQ(launcher->GetDownloadWindow(), nullptr);
}

TEST_F(LauncherTest, AFailedDownloadIsAcknowledgedThenTheMainWindowStarts) {
    ServeFileList({FileEntry("SONG", "song.bin", GeneratedHttpBody(100, 1))});
    // Has to follow ServeFileList, which sets a good answer for the same path. The file list still
    // succeeds, so the download window opens and the failure comes only after that.
    Json("/getshowinfo", R"({"message":"<i>license expired</i>"})", 401);
    auto launcher = Launch();
    qt::ShowDownloaderController* download = launcher->GetDownloadWindow();
    ASSERT_NE(download, nullptr);
    QObject* view = download->GetQmlObject();
    QObject* errorDialog = view->findChild<QObject*>(QStringLiteral("errorDialog"));
    ASSERT_NE(errorDialog, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return errorDialog->property("visible").toBool(); }));
    // The download window gives way to the error, yet the main window stays unstarted until the
    // message is accepted.
    EXPECT_TRUE(WaitUntil([&] { return !view->property("visible").toBool(); }));
    EXPECT_EQ(launcher->GetMainController(), nullptr);  // waits for the operator
    QTextDocument shown;
    // Renders the text as the dialog's rich text would be seen. The service's tags must come out
    // as visible characters; had they been inserted as markup, the plain text would read just
    // "license expired".
    shown.setHtml(errorDialog->property("text").toString());
    EXPECT_THAT(shown.toPlainText().toStdString(), HasSubstr("<i>license expired</i>"));

    ASSERT_TRUE(QMetaObject::invokeMethod(errorDialog, "accepted"));
    ASSERT_TRUE(WaitUntil([&] { return launcher->GetMainController() != nullptr; }));
    EXPECT_EQ(playersMade, 1);
}

// A service that accepts the request and then says nothing holds the start
// only for the update check's own idle time-out.
TEST_F(LauncherTest, ASilentServiceDelaysTheStartOnlyBriefly) {
    server.Route("POST", "/getallshowfiles", HttpReply::Bytes(200, "{}").StallBeforeReply());
    // The override is static and outlasts this launcher, so it is set back to 0 after the launch,
    // before other tests run.
    qt::Launcher::SetUpdateCheckIdleTimeoutForTesting(std::chrono::milliseconds(300));
    OutputCapture output;
    const auto started = std::chrono::steady_clock::now();
    auto launcher = Launch();
    const auto took = std::chrono::steady_clock::now() - started;
    output.Stop();
    qt::Launcher::SetUpdateCheckIdleTimeoutForTesting(std::chrono::milliseconds(0));
    EXPECT_LT(took, std::chrono::seconds(30));
    EXPECT_NE(launcher->GetMainController(), nullptr);
    EXPECT_THAT(output.Err(), HasSubstr("Getting file list failed: No error message. Possible network failure."));
    // The test ran with a shortened time-out, so the regular value is checked separately here.
    EXPECT_EQ(qt::Launcher::kUpdateCheckIdleTimeout, std::chrono::seconds(15));
}

// While the update check waits for the service, its window is up, says what
// it waits for, and Cancel skips the wait: the main window opens at once.
TEST_F(LauncherTest, TheUpdateCheckShowsItsWindowAtOnceAndCancelSkipsIt) {
    server.Route("POST", "/getallshowfiles", HttpReply::Bytes(200, "{}").StallBeforeReply());
    // Set to 60 s, well above the 30 s limit checked below, so that a quick start can only come
    // from the cancel.
    qt::Launcher::SetUpdateCheckIdleTimeoutForTesting(std::chrono::milliseconds(60000));
    bool sawWindow = false;
    std::string status;
    QTimer poll;
    poll.setInterval(20);
    // Fires while Launch() is still waiting inside the constructor. No launcher pointer exists yet
    // at that moment, so the window is looked up among the application's top-level windows.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            if (window->title() != "Downloading Show" || !window->isVisible()) continue;
            sawWindow = true;
            status = window->property("downloadStatus").toString().toStdString();
            // Stopped before cancelling so that cancel is sent once; the status is read earlier
            // still, while the window is sure to be there.
            poll.stop();
            QMetaObject::invokeMethod(window, "cancel");
            return;
        }
    });
    poll.start();
    OutputCapture output;
    const auto started = std::chrono::steady_clock::now();
    auto launcher = Launch();
    const auto took = std::chrono::steady_clock::now() - started;
    output.Stop();
    qt::Launcher::SetUpdateCheckIdleTimeoutForTesting(std::chrono::milliseconds(0));
    EXPECT_TRUE(sawWindow);
    EXPECT_THAT(status, HasSubstr("Checking the service for updates of the show"));
    EXPECT_LT(took, std::chrono::seconds(30)) << "the skip, not the time-out, ended the wait";
    EXPECT_NE(launcher->GetMainController(), nullptr);
    EXPECT_EQ(launcher->GetDownloadWindow(), nullptr);
    EXPECT_THAT(output.Err(), HasSubstr("The update check was skipped"));
}

struct CloseCase {
    const char* name;
    const char* button;  // clicked in the prompt; null: Escape
    bool breakSave;
    int exitCode;  // 7: still running when the test gave up waiting
    // The change-log versions left in the show folder, in rising order. A save adds the next minor
    // version beside the old file, so 1.0 becomes 1.0 and 1.1.
    std::vector<std::string> versionsAfter;
};

class CloseTest : public LauncherTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseTest, UnsavedEditsAreOfferedForSaving) {
    PointAtRefusedPort();
    auto launcher = Launch();
    qt::MusicalMainController* main = launcher->GetMainController();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(main->IsEditingEnabled());
    // Marks the log as changed without a real edit, which is enough to bring up the question and
    // to make saving write version 1.1.
    main->GetEditModel()->SetChangeLogNeedsSave(true);
    // A folder now occupies the name the save would write, so the file cannot be created and the
    // save fails. The program must then stay open with its edits.
    if (GetParam().breakSave) fs::create_directory(fs::path(ShowFolder()) / (prefix + "1.1.logdata"));

    // Posted for the event loop, because an exit requested before exec() has started would have no
    // effect.
    QTimer::singleShot(0, [&] { qobject_cast<QQuickWindow*>(main->GetQmlObject())->close(); });
    QTimer::singleShot(300, [&] {
        // A failed ASSERT leaves only this lambda, not the test; the guard timer still ends
        // exec().
        ASSERT_NE(launcher->GetSavePrompt(), nullptr);
        auto* prompt = qobject_cast<QQuickWindow*>(launcher->GetSavePrompt()->GetQmlObject());
        ASSERT_NE(prompt, nullptr);
        EXPECT_EQ(prompt->property("acceptButtonText").toString(), "Save and Close");
        EXPECT_EQ(prompt->property("cancelButtonText").toString(), "Close Without Saving");
        EXPECT_EQ(prompt->property("negateButtonText").toString(), "Cancel");
        // Keys reach only the active window, and the button's position is final only after layout,
        // so both waits have to come before the input is sent.
        prompt->requestActivate();
        EXPECT_TRUE(QTest::qWaitForWindowActive(prompt));
        EXPECT_TRUE(QQuickTest::qWaitForPolish(prompt));
        if (GetParam().button) {
            auto* button = prompt->findChild<QQuickItem*>(QString::fromLatin1(GetParam().button));
            ASSERT_NE(button, nullptr);
            QTest::mouseClick(prompt, Qt::LeftButton, Qt::NoModifier,
                              button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
        } else {
            QTest::keyClick(prompt, Qt::Key_Escape);
        }
    });
    // A case that stays open waits out a short guard; one that closes gets a
    // busy machine's patience before the guard counts as its failure.
    ExitUnlessEndedWithin(GetParam().exitCode == 7 ? std::chrono::milliseconds(2500) : kCloseWithin, 7);

    EXPECT_EQ(QCoreApplication::exec(), GetParam().exitCode);
    // Removed before the versions are listed, so that the folder's name cannot be taken for a
    // saved 1.1.
    if (GetParam().breakSave) fs::remove(fs::path(ShowFolder()) / (prefix + "1.1.logdata"));
    EXPECT_THAT(LocalVersions(), ::testing::ElementsAreArray(GetParam().versionsAfter));
    EXPECT_FALSE(launcher->IsClosing());
    if (GetParam().exitCode == 7) {
        // Staying open, whether after Cancel, Escape or a failed save, must not lose the edits.
        EXPECT_TRUE(main->HasUnsavedChanges());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, CloseTest,
    ::testing::Values(CloseCase{"Cancel", "negateButton", false, 7, {"1.0"}},
                      CloseCase{"Escape", nullptr, false, 7, {"1.0"}},
                      CloseCase{"CloseWithoutSaving", "cancelButton", false, 0, {"1.0"}},
                      CloseCase{"SaveAndClose", "okButton", false, 0, {"1.0", "1.1"}},
                      CloseCase{"SaveAndCloseFails", "okButton", true, 7, {"1.0"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Close requests from signals, wired as the application object wires them:
// each asks over unsaved edits as the close button does, also after an
// earlier question was answered with Cancel; only SIGINT or SIGTERM while the
// question is on screen closes without saving, and standard error says what
// was dropped. A repeated hangup (a closed terminal sends more than one) is
// no such second request.
struct SignalCase {
    const char* name;
    int first;  // asks; answered with Escape (Cancel)
    int later;  // asks again
    int force;  // while that question is open: closes without saving
};

class CloseBySignalTest : public LauncherTest, public ::testing::WithParamInterface<SignalCase> {
protected:
    // An edit through the window: the third song's playback state.
    static void EditPlaybackState(qt::MusicalMainController& main) {
        QObject* panel = qvariant_cast<QObject*>(main.GetQmlObject()->property("editPanelControl"));
        ASSERT_NE(panel, nullptr);
        QObject* songs = qvariant_cast<QObject*>(panel->property("songListControl"));
        ASSERT_NE(songs, nullptr);
        ASSERT_TRUE(QMetaObject::invokeMethod(songs, "attaccaStateChanged", Q_ARG(QString, "3")));
    }
    // Waits for exactly one question, so a signal that opened two would fail here.
    static bool QuestionShown() {
        return WaitUntil([] { return UnsavedChangesQuestions().size() == 1; });
    }
    static void PressEscapeOnQuestion() {
        const std::vector<QQuickWindow*> shown = UnsavedChangesQuestions();
        ASSERT_EQ(shown.size(), 1u);
        QQuickWindow* question = shown.front();
        question->requestActivate();
        EXPECT_TRUE(QTest::qWaitForWindowActive(question));
        EXPECT_TRUE(QQuickTest::qWaitForPolish(question));
        QTest::keyClick(question, Qt::Key_Escape);
    }
};

TEST_P(CloseBySignalTest, EachSignalAsksAndOnlyOneWhileTheQuestionIsOpenClosesWithoutSaving) {
    PointAtRefusedPort();
    // Must come before the first raise(): by default these signals end the process, and the test
    // run with it.
    CatchTerminationSignals();
    auto launcher = Launch();
    qt::MusicalMainController* main = launcher->GetMainController();
    ASSERT_NE(main, nullptr);
    // Declared after the launcher and so destroyed before it; no signal can be passed on to a
    // launcher that is gone.
    TerminationSignalNotifier notifier;
    QObject::connect(&notifier, &TerminationSignalNotifier::requested, launcher.get(),
                     &qt::Launcher::CloseRequestedBySignal);
    EditPlaybackState(*main);
    ASSERT_TRUE(main->HasUnsavedEditsToLose());

    ::raise(GetParam().first);
    ASSERT_TRUE(QuestionShown());
    PressEscapeOnQuestion();
    // The question has to be gone before the next signal, since an interrupt or terminate while it
    // is open would close without saving.
    ASSERT_TRUE(WaitUntil([] { return UnsavedChangesQuestions().empty(); }));
    EXPECT_FALSE(launcher->IsClosing());

    // Seconds later: the count of signals starts again.
    ::raise(GetParam().later);
    ASSERT_TRUE(QuestionShown()) << "the later signal asks again";
    ::raise(SIGHUP);
    // Gives a wrong close or a second question 300 ms to show itself.
    WaitUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(UnsavedChangesQuestions().size(), 1u) << "a repeated hangup leaves the question open";
    EXPECT_TRUE(main->HasUnsavedChanges());

    OutputCapture output;
    ::raise(GetParam().force);
    // Nothing between the raise and exec() may run the event loop: an exit made too early would be
    // lost, and the guard would then report 7.
    ExitUnlessEndedWithin(kCloseWithin, 7);
    const int exitCode = QCoreApplication::exec();
    output.Stop();
    EXPECT_EQ(exitCode, 0);
    EXPECT_THAT(output.Err(), HasSubstr("the unsaved edits to event log version 1.0 were dropped"));
    EXPECT_THAT(LocalVersions(), ::testing::ElementsAre("1.0"));
    // The version alone would not reveal a file rewritten under the same name, so the bytes are
    // compared as well.
    EXPECT_EQ(ReadBytes(fs::path(ShowFolder()) / demoLog), demoLogBytes);
}

// Both SIGINT and SIGTERM take the forcing role, while SIGHUP only ever asks. Three interrupts
// show that the answered question resets the count: the second asks again and only the third
// closes.
INSTANTIATE_TEST_SUITE_P(Signals, CloseBySignalTest,
                         ::testing::Values(SignalCase{"HangupThenInterrupt", SIGHUP, SIGINT, SIGTERM},
                                           SignalCase{"TermThenHangup", SIGTERM, SIGHUP, SIGINT},
                                           SignalCase{"InterruptThreeTimes", SIGINT, SIGINT, SIGINT}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LauncherTest, ClosingWithoutEditsEndsAtOnce) {
    PointAtRefusedPort();
    auto launcher = Launch();
    QTimer::singleShot(0, [&] { qobject_cast<QQuickWindow*>(launcher->GetMainController()->GetQmlObject())->close(); });
    ExitUnlessEndedWithin(kCloseWithin, 7);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    // With nothing to lose the prompt is never created, rather than created and closed again.
    EXPECT_EQ(launcher->GetSavePrompt(), nullptr);
}

}  // namespace
}  // namespace zarn::test
