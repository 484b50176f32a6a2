/*
 * Drives saving, sharing and downloading of change logs through the controller's slots, with a
 * local test server answering as the service. A test prepares the identity, the server's answers
 * and the files in the show folder, triggers one action, and then reads the outcome from the
 * dialog, the local versions, the player's loaded file and the requests the server received. An
 * identity is written before Open, while answers may still be changed between actions. Tests that
 * loop over cases dismiss the dialogs first, so that a title left by the previous case cannot pass
 * for a new one.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTextDocument>
#include <filesystem>
#include <string>
#include <vector>

#include "musical_ui/controllers/Sources/changelog_manager_controller.h"
#include "musical_ui/controllers/Sources/edit_model.h"
#include "musical_ui/tests/changelogs_program/changelogs_fixture.h"
#include "player_core/Sources/interface/interface.h"
#include "tests/support/output_capture.h"

namespace zarn::test {
namespace {

using ::testing::ElementsAreArray;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;

namespace fs = std::filesystem;

using SavingTest = ChangelogsFixture;

// The logs in the show folder before a save and the version the save must then write, as
// "major.minor". That text is compared with the local versions and with the end of the loaded
// file's name.
struct LocalSaveCase {
    const char* name;
    std::vector<std::pair<uint16_t, uint16_t>> present;  // besides nothing: the demo's 1.0 is removed
    std::string written;
};

class LocalSaveTest : public ChangelogsFixture, public ::testing::WithParamInterface<LocalSaveCase> {};

TEST_P(LocalSaveTest, WritesTheNextMinorOfTheNewestLocalVersion) {
    Open();
    // The logs are removed after the show has opened, so the program still has one loaded. With an
    // empty folder the save must write 0.1, which shows that the number comes from the files
    // present and not from the loaded log.
    RemoveLogs();
    for (const auto& [major, minor] : GetParam().present) PlaceLog(major, minor);
    QSignalSpy completed(controller.get(), SIGNAL(SaveCompleted()));
    // Marks the log as unsaved without making an edit. The check at the end, that nothing is
    // unsaved, then shows that the save cleared the mark.
    controller->GetEditModel()->SetChangeLogNeedsSave(true);

    controller->onSaveButton();

    ASSERT_EQ(completed.count(), 1) << DialogText().toStdString();
    EXPECT_EQ(DialogTitle(), "Save Complete");
    const std::vector<std::string> versions = LocalVersions();
    EXPECT_NE(std::find(versions.begin(), versions.end(), GetParam().written), versions.end());
    // One more file than before: together with the check above, this shows that the save added its
    // version and replaced none of the logs placed here.
    EXPECT_EQ(versions.size(), GetParam().present.size() + 1);
    EXPECT_THAT(Player().GetChangelogFilename(), EndsWith("-" + GetParam().written + ".logdata"));
    EXPECT_FALSE(controller->HasUnsavedChanges());
}

INSTANTIATE_TEST_SUITE_P(Versions, LocalSaveTest,
                         ::testing::Values(LocalSaveCase{"none", {}, "0.1"},
                                           LocalSaveCase{"majorBoundary", {{2, 9}, {3, 0}}, "3.1"},
                                           LocalSaveCase{"numericMinor", {{3, 1}, {3, 10}}, "3.11"},
                                           LocalSaveCase{"beyondAByte", {{3, 255}}, "3.256"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A failing save is shown and keeps the program, its edits and the files.
TEST_F(SavingTest, AFailedSaveIsShownAndKeepsTheEdits) {
    // One way for a save to fail. breakIt runs after the show has opened, so the failure meets a
    // program that started normally, and message is a part of the dialog's text, not all of it.
    struct Case {
        const char* what;
        std::function<void()> breakIt;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"show folder gone", [this] { fs::rename(ShowFolder(), ShowFolder() + ".away"); },
         "cannot be read: it is no longer there"},
        {"next name taken by a folder",
         [this] { fs::create_directory(fs::path(ShowFolder()) / (prefix + "1.1.logdata")); },
         "is in the show folder, where this save writes its file; it was not replaced. Move or rename that folder"},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DismissDialogs();
        c.breakIt();
        // Set anew for each case, since all of them share one open program and each must begin
        // with something to save.
        controller->GetEditModel()->SetChangeLogNeedsSave(true);
        QSignalSpy failed(controller.get(), SIGNAL(SaveFailed()));
        QSignalSpy completed(controller.get(), SIGNAL(SaveCompleted()));
        controller->onSaveButton();
        EXPECT_EQ(failed.count(), 1);
        EXPECT_EQ(completed.count(), 0);
        EXPECT_EQ(DialogTitle(), "Save Failed");
        EXPECT_THAT(DialogText().toStdString(), HasSubstr(c.message));
        EXPECT_TRUE(controller->HasUnsavedChanges());
        // Puts the show folder back for the next case, which creates its obstacle inside it.
        if (fs::exists(ShowFolder() + ".away")) fs::rename(ShowFolder() + ".away", ShowFolder());
    }
    // The folder named like version 1.1 is still there at this point, but it does not count as a
    // version.
    EXPECT_THAT(LocalVersions(), ElementsAreArray({"1.0"}));
}

TEST_F(SavingTest, ShareSavesAndUploadsTheMajorAfterTheServersGreatest) {
    WriteEditorIdentity();
    Json("/getavailablelogs",
         R"({"result":{"available_logs":[{"major":1,"minor":0,"update_time":1},{"major":4,"minor":2,"update_time":2},{"major":2,"minor":0,"update_time":3}]}})");
    Json("/sendchangelogbyversion", "{}");
    Open();

    controller->onSaveAndUploadButton();

    EXPECT_EQ(DialogTitle(), "Share Complete") << DialogText().toStdString();
    // The server also recorded the request for the list, so the uploads are picked out by path
    // before they are counted.
    std::vector<HttpRequestRecord> uploads;
    for (const auto& request : server.Requests()) {
        if (request.path == "/sendchangelogbyversion") uploads.push_back(request);
    }
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_THAT(uploads[0].target, HasSubstr("version_major=5"));
    EXPECT_THAT(uploads[0].target, HasSubstr("version_minor=0"));
    // Reads the uploaded bytes back as a change log. The version inside the file must match the
    // one in the request's address, so it has to be set before the bytes are sent.
    const CL::ChangeLog sent(std::vector<uint8_t>(uploads[0].body.begin(), uploads[0].body.end()));
    EXPECT_EQ(sent.GetVersion().GetAsString(), "5.0");
    EXPECT_THAT(LocalVersions(), ElementsAreArray({"1.0", "5.0"}));
    EXPECT_FALSE(controller->GetEditModel()->changeLogNeedsUpload);
}

TEST_F(SavingTest, ShareFailuresAreShownAndTheProgramGoesOn) {
    struct Case {
        const char* what;
        std::function<void()> setUp;
        const char* title;
        const char* text;
        // The versions left on disk show how far the share got. Without the server's list there is
        // no number to save under, so only 1.0 remains; after a refused upload 5.0 is there as
        // well.
        std::vector<std::string> localAfter;
    };
    const std::vector<Case> cases = {
        {"no server list", [this] { Json("/getavailablelogs", "{}", 503); }, "Server Error on Save",
         "Failed to get current log on server. Check internet connectivity?", {"1.0"}},
        // The failed share still leaves the new version saved and loaded.
        {"upload refused",
         [this] {
             Json("/getavailablelogs", R"({"result":{"available_logs":[{"major":4,"minor":0}]}})");
             Json("/sendchangelogbyversion", R"({"message":"no"})", 500);
         },
         "Save and Share Failed", "The edits failed to upload. Upload returned an error.", {"1.0", "5.0"}},
        {"portal refuses",
         [this] { WriteIdentity("portalBearerToken=tok3n\nportalLicenseUuid=L\nportalLicenseTypeUuid=T\n"); },
         "Save and Share Failed", "ShareLogfiles", {"1.0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DismissDialogs();
        // Written for every case before its setUp, because a case may replace it, as the portal
        // one does. Both must come before Open.
        WriteEditorIdentity();
        c.setUp();
        Open();
        controller->onSaveAndUploadButton();
        EXPECT_EQ(DialogTitle().toStdString(), c.title);
        EXPECT_THAT(DialogText().toStdString(), HasSubstr(c.text));
        EXPECT_THAT(LocalVersions(), ElementsAreArray(c.localAfter));
        // The program is closed before the logs are exchanged. The folder then holds only the
        // demo's log again, so a 5.0 from one case cannot change what the next one finds.
        controller.reset();
        RemoveLogs();
        WriteBytes(fs::path(ShowFolder()) / demoLog, demoLogBytes);
    }
}

// Follows the whole download: the service names 3.1 as the latest, a second request returns a link
// and a file name, and the file is fetched from that link, stored under that name and loaded.
TEST_F(SavingTest, LatestLogIsFetchedCheckedAndSelected) {
    WriteEditorIdentity();
    Json("/getlatestlog", R"({"major":3,"minor":1,"update_time":5})");
    Json("/getchangeloglinkbyversion",
         R"({"result":{"major":3,"minor":1,"update_time":5,"download_link":")" + server.Origin() +
             R"(/files/latest?Signature=s3cr3tSig#frag","recommendedFilename":"Demo Show-x-3.1.logdata"}})");
    server.Route("GET", "/files/latest", HttpReply::Bytes(200, LogBytes(3, 1)));
    Open();
    // Started after Open, so the checks below concern only what is printed during the download.
    OutputCapture output;

    controller->GetLatestLogClicked_();

    output.Stop();
    EXPECT_EQ(DialogTitle(), "Download successful") << DialogText().toStdString();
    EXPECT_EQ(DialogText(), "Log version 3.1 has been downloaded.");
    EXPECT_THAT(Player().GetChangelogFilename(), EndsWith("Demo Show-x-3.1.logdata"));
    EXPECT_THAT(output.Out(), HasSubstr(server.Origin() + "/files/latest"));
    // The link's query carries a signature that gives access to the file. The address may be
    // printed up to its path, but neither the query nor the fragment may appear on either output.
    EXPECT_THAT(output.Out() + output.Err(), Not(HasSubstr("s3cr3tSig")));
    EXPECT_THAT(output.Out() + output.Err(), Not(HasSubstr("frag")));
}

// A show without a service identity is told so, and nothing goes to the
// service; the edits and the local logs stay as they were.
TEST_F(SavingTest, ServiceActionsOnAnUnlinkedShowSaySoAndSendNothing) {
    Open();
    controller->GetEditModel()->SetChangeLogNeedsSave(true);
    QSignalSpy failed(controller.get(), SIGNAL(SaveFailed()));
    controller->onSaveAndUploadButton();
    // A share that cannot start still reports through SaveFailed, the same signal as a failed
    // local save, so a listener must not expect it only after an attempt to write.
    EXPECT_EQ(failed.count(), 1);
    EXPECT_EQ(DialogTitle(), "Show Not Linked");
    EXPECT_THAT(DialogText().toStdString(), HasSubstr("This show is not linked to the service"));
    DismissDialogs();
    controller->GetLatestLogClicked_();
    EXPECT_EQ(DialogTitle(), "Show Not Linked");
    // Counted after both the share and the download, so neither may have sent even its first
    // request.
    EXPECT_EQ(server.RequestCount(), 0u);
    EXPECT_TRUE(controller->HasUnsavedChanges());
    EXPECT_THAT(LocalVersions(), ElementsAreArray({"1.0"}));
}

TEST_F(SavingTest, LatestLogFailuresLoadNothing) {
    struct Case {
        const char* what;
        std::function<void()> setUp;
        const char* text;
    };
    // Prepares a download that works from the first request to the file. A case then spoils one
    // thing, the name or the content, so the error it expects can only come from that.
    const auto link = [this](const std::string& name, const std::string& body) {
        Json("/getlatestlog", R"({"major":3,"minor":1})");
        Json("/getchangeloglinkbyversion", R"({"result":{"major":3,"minor":1,"download_link":")" + server.Origin() +
                                                  R"(/files/l","recommendedFilename":")" + name + R"("}})");
        server.Route("GET", "/files/l", HttpReply::Bytes(200, body));
    };
    const std::vector<Case> cases = {
        {"service message", [this] { Json("/getlatestlog", R"({"message":"no such show"})", 404); },
         "Log failed to download. Get Latest Log Version Failed. no such show"},
        {"climbing name", [&] { link("../evil.logdata", LogBytes(3, 1)); },
         "Unsafe file name from the service"},
        {"not a change-log name", [&] { link("run.sh", LogBytes(3, 1)); },
         "Unsafe file name from the service"},
        {"not a change log", [&] { link("Demo Show-x-3.1.logdata", "<html>gateway</html>"); },
         "Log failed to download. The file the server sent is not an event log."},
        {"no link, no words", [&] {
             // The order matters: link sets all the answers to good ones, then the next line
             // replaces only the answer for the link. The version is found, the second request
             // fails, and as its body is empty the message has to be built from the HTTP status.
             link("Demo Show-x-3.1.logdata", LogBytes(3, 1));
             Json("/getchangeloglinkbyversion", "", 403);
         },
         "Log failed to download. Latest Log Link Request Failed. The server refused the request (HTTP 403)."},
        // Last: it leaves no service to ask.
        {"no network", [] { PointAtRefusedPort(); },
         "Log failed to download. Get Latest Log Version Failed. The server could not be reached. Check the internet "
         "connection."},
    };
    WriteEditorIdentity();
    Open();
    // The same program serves all the cases, so this one name is what the player must still have
    // loaded after each failure.
    const std::string before = Player().GetChangelogFilename();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DismissDialogs();
        c.setUp();
        controller->GetLatestLogClicked_();
        EXPECT_EQ(DialogTitle(), "Download Error");
        EXPECT_THAT(DialogText().toStdString(), HasSubstr(c.text));
        EXPECT_EQ(Player().GetChangelogFilename(), before);
        EXPECT_THAT(LocalVersions(), ElementsAreArray({"1.0"}));
        // A name starting with "../" leads out of the folder it is joined to, so the local
        // versions alone would not show a file written there.
        EXPECT_FALSE(fs::exists(fs::path(dataFolder) / "evil.logdata"));
    }
}

// A service text with markup shows as written.
TEST_F(SavingTest, ServiceTextsShowAsWritten) {
    WriteEditorIdentity();
    Json("/getlatestlog", R"({"message":"<b>down</b> & <a href='x'>out</a>"})", 500);
    Open();
    controller->GetLatestLogClicked_();
    // Reads the dialog's text as the rich text it is. Unescaped tags would be taken as formatting
    // and vanish from the plain text, so finding them unchanged shows that the service's words
    // were escaped.
    QTextDocument shown;
    shown.setHtml(DialogText());
    EXPECT_EQ(shown.toPlainText(),
              "Log failed to download. Get Latest Log Version Failed. <b>down</b> & <a href='x'>out</a>");
}

TEST_F(SavingTest, PortalLatestLogIsAPlaceholder) {
    WriteIdentity("portalBearerToken=tok3n\n");
    Open();
    OutputCapture output;
    controller->GetLatestLogClicked_();
    output.Stop();
    // An exact comparison, so nothing else may be printed to standard output during the action.
    EXPECT_EQ(output.Out(), "Placeholder for Get Latest Log.\n");
    EXPECT_EQ(server.RequestCount(), 0u);
    EXPECT_THAT(output.Out() + output.Err(), Not(HasSubstr("tok3n")));
}

}  // namespace
}  // namespace zarn::test

namespace zarn::test {
namespace {

// The menu entries and the main window's signals reach the slots by the
// names the views declare.
TEST_F(ChangelogsFixture, MenuEntriesReachTheirSlots) {
    // A signal of the menu and a check that its slot ran. The check looks at an effect, which may
    // be a failure: for sharing, the error dialog is proof enough that the entry was connected.
    struct Case {
        const char* signal;
        std::function<bool()> happened;
    };
    WriteIdentity("portalBearerToken=tok3n\n");  // Download Latest Log is then a placeholder
    Open();
    OutputCapture output;
    const std::vector<Case> cases = {
        {"saveClicked", [this] { return DialogTitle() == "Save Complete"; }},
        {"getLatestLogClicked", [&] { return output.Out().find("Placeholder for Get Latest Log.") != std::string::npos; }},
        {"shareClicked", [this] { return DialogTitle() == "Save and Share Failed"; }},
        {"changelogManagerOpened", [this] { return controller->GetChangelogManager() != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signal);
        DismissDialogs();
        Emit(Menu(), c.signal);
        EXPECT_TRUE(c.happened());
    }
    output.Stop();
}

// A change log that went bad after the list was read is not loaded; the
// player keeps the one it has, and the message names the version and the
// file as well as the problem.
TEST_F(ChangelogsFixture, ALocalRowWhoseFileWentBadIsShownAsAFailure) {
    Json("/getavailablelogs", R"({"result":{"available_logs":[]}})");
    Open();
    const std::string name = PlaceLog(2, 0);
    // The list is read while the file is still good, and the file is overwritten only afterwards.
    // In the other order the list would be built from a file that is already bad, which is a
    // different case.
    controller->ShowChangelogManager_();
    ASSERT_NE(controller->GetChangelogManager(), nullptr);
    WriteBytes(std::filesystem::path(ShowFolder()) / name, "ZARNCHLG but broken");
    const std::string before = Player().GetChangelogFilename();
    // Row 1 is version 2.0, after the demo's 1.0 in row 0. The call returning true means only that
    // the method was found and invoked; whether the load worked is seen from the dialog and the
    // player.
    ASSERT_TRUE(QMetaObject::invokeMethod(controller->GetChangelogManager()->GetQmlObject(), "loadSelectedLocal",
                                          Q_ARG(int, 1)));
    EXPECT_EQ(DialogTitle(), "Load Failed");
    EXPECT_THAT(DialogText().toStdString(), HasSubstr("Event log 2.0 could not be loaded from this computer"));
    EXPECT_THAT(DialogText().toStdString(), HasSubstr(name));
    EXPECT_EQ(Player().GetChangelogFilename(), before);
    // The manager stays open after the failure, so another row can still be chosen.
    EXPECT_NE(controller->GetChangelogManager(), nullptr);
}

}  // namespace
}  // namespace zarn::test
