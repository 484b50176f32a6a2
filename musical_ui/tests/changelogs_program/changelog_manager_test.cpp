#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "musical_ui/controllers/Sources/changelog_list_model.h"
#include "musical_ui/controllers/Sources/changelog_manager_controller.h"
#include "musical_ui/controllers/Sources/edit_model.h"
#include "musical_ui/controllers/Sources/shared_log_record.h"
#include "musical_ui/tests/changelogs_program/changelogs_fixture.h"
#include "player_core/Sources/interface/interface.h"
#include "tests/support/http/scoped_idle_timeout.h"
#include "tests/support/output_capture.h"

namespace zarn::test {
namespace {

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::EndsWith;
using ::testing::HasSubstr;

namespace fs = std::filesystem;

// The rows of a list as the window reads them: by role name.
std::vector<std::string> Column(QObject* model, const char* role) {
    auto* list = qobject_cast<QAbstractItemModel*>(model);
    if (!list) return {"(no model)"};
    const int key = list->roleNames().key(role, -1);
    std::vector<std::string> texts;
    for (int row = 0; row < list->rowCount(); ++row) texts.push_back(list->data(list->index(row, 0), key).toString().toStdString());
    return texts;
}

class ManagerTest : public ChangelogsFixture {
protected:
    // Linked to the service unless a test writes another identity.
    ManagerTest() { WriteEditorIdentity(); }

    void OpenManager() {
        controller->ShowChangelogManager_();
        ASSERT_NE(controller->GetChangelogManager(), nullptr);
        managerWindow = controller->GetChangelogManager()->GetQmlObject();
        ASSERT_NE(managerWindow, nullptr);
    }
    QObject* LocalModel() const { return qvariant_cast<QObject*>(managerWindow->property("localModel")); }
    QObject* ServerModel() const { return qvariant_cast<QObject*>(managerWindow->property("serverModel")); }
    void ServeLogs(const std::string& entries) {
        Json("/getavailablelogs", R"({"result":{"available_logs":[)" + entries + "]}}");
    }
    void ServeLink(uint16_t major, uint16_t minor, const std::string& name, const std::string& body) {
        Json("/getchangeloglinkbyversion", R"({"result":{"major":)" + std::to_string(major) + R"(,"minor":)" +
                                               std::to_string(minor) + R"(,"download_link":")" + server.Origin() +
                                               R"(/files/log?X-Amz-Signature=s3cr3t","recommendedFilename":")" +
                                               name + R"("}})");
        server.Route("GET", "/files/log", HttpReply::Bytes(200, body));
    }

    QObject* List(const char* name) const { return managerWindow->findChild<QObject*>(name); }
    // Each row of a list of the window, as drawn: whether it carries the
    // "loaded" mark.
    std::vector<bool> MarkedRows(const char* listName) const {
        auto* view = qobject_cast<QQuickItem*>(List(listName)->findChild<QObject*>("logList"));
        if (!view) return {};
        QMetaObject::invokeMethod(view, "forceLayout");
        std::vector<bool> marked;
        for (int row = 0; row < view->property("count").toInt(); ++row) {
            QQuickItem* item = nullptr;
            QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, row));
            auto* mark = item ? item->findChild<QQuickItem*>("loadedMark") : nullptr;
            marked.push_back(mark && mark->isVisible());
        }
        return marked;
    }
    QQuickItem* ServerNotice() const { return List("serverList")->findChild<QQuickItem*>("listNotice"); }

    QPointer<QObject> managerWindow;
};

TEST_F(ManagerTest, ListsAreSortedByVersionWithoutRepeats) {
    ServeLogs(R"({"major":2,"minor":0,"update_time":10},{"major":1,"minor":5,"update_time":20},{"major":2,"minor":0,"update_time":30})");
    Open();
    RemoveLogs();
    PlaceLog(1, 10);
    PlaceLog(1, 2);
    PlaceLog(10, 0);
    OpenManager();
    EXPECT_THAT(Column(LocalModel(), "version"), ElementsAre("1.2", "1.10", "10.0"));
    EXPECT_THAT(Column(ServerModel(), "version"), ElementsAre("1.5", "2.0"));
    EXPECT_TRUE(managerWindow->property("visible").toBool());
    EXPECT_EQ(managerWindow->property("title").toString(), "Event Log Manager");
}

// The operator, looking here for a version, reads in the window which file
// is missing from the list and why.
TEST_F(ManagerTest, AnUnreadableLocalFileIsSkippedAndNamedInTheWindow) {
    ServeLogs("");
    Open();
    const fs::path junk = fs::path(ShowFolder()) / "junk-9.9.logdata";
    WriteBytes(junk, "not a change log");
    OutputCapture output;
    OpenManager();
    output.Stop();
    EXPECT_THAT(Column(LocalModel(), "version"), ElementsAre("1.0"));
    EXPECT_THAT(output.Err(), HasSubstr("junk-9.9.logdata"));
    auto* note = managerWindow->findChild<QQuickItem*>("localSkippedNote");
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    EXPECT_THAT(note->property("text").toString().toStdString(),
                AllOf(HasSubstr("Not listed (cannot be read):"),
                      HasSubstr("\"junk-9.9.logdata\": it is neither a binary change log")));

    fs::remove(junk);
    controller->GetChangelogManager()->RefreshLocalList();
    EXPECT_FALSE(note->isVisible()) << "every file is listed again";
}

// Without an identity on the service the manager asks it nothing and says,
// where the server rows would be, why there are none; the local logs stay
// at hand.
TEST_F(ManagerTest, AnUnlinkedShowAsksTheServiceNothingAndSaysWhy) {
    struct Case {
        const char* what;
        std::function<void()> writeIdentity;
        bool linked;
    };
    const std::vector<Case> cases = {
        {"no identity", [this] { WriteIdentity(""); }, false},
        {"identity readable by others", [this] {
             WriteEditorIdentity();
             fs::permissions(fs::path(dataFolder) / "current_show.zarn", fs::perms::others_read, fs::perm_options::add);
         }, false},
        {"editor identity", [this] { WriteEditorIdentity(); }, true},
    };
    ServeLogs(R"({"major":2,"minor":0,"update_time":10})");
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.writeIdentity();
        const size_t before = server.RequestCount();
        OpenManager();
        EXPECT_EQ(server.RequestCount() > before, c.linked);
        EXPECT_EQ(Column(ServerModel(), "version"), c.linked ? std::vector<std::string>{"2.0"} : std::vector<std::string>{});
        EXPECT_THAT(Column(LocalModel(), "version"), ElementsAre("1.0"));
        ASSERT_NE(ServerNotice(), nullptr);
        EXPECT_EQ(ServerNotice()->isVisible(), !c.linked);
        if (!c.linked) {
            const std::string notice = ServerNotice()->property("text").toString().toStdString();
            EXPECT_THAT(notice, HasSubstr("Show Not Linked"));
            EXPECT_THAT(notice, HasSubstr("not linked to the service"));
            EXPECT_THAT(notice, HasSubstr("current_show.zarn"));
        }
        // No message box: the window itself says it.
        qt::DialogController* dialog = controller->GetMessageDialog();
        EXPECT_FALSE(dialog && dialog->GetQmlObject() && dialog->GetQmlObject()->property("visible").toBool());
    }
}

// The row of the log in use is marked, and the mark follows the choice;
// a copy of the same content under another name marks the same row.
TEST_F(ManagerTest, TheLoadedLogIsMarked) {
    ServeLogs("");
    PlaceLog(1, 2);
    const std::string newest = PlaceLog(2, 0);
    Open();
    ASSERT_THAT(Player().GetChangelogFilename(), EndsWith("/" + newest));
    OpenManager();
    ASSERT_THAT(Column(LocalModel(), "version"), ElementsAre("1.0", "1.2", "2.0"));
    EXPECT_TRUE(WaitUntil([&] { return MarkedRows("localList") == std::vector<bool>{false, false, true}; }))
        << ::testing::PrintToString(MarkedRows("localList"));

    ASSERT_TRUE(QMetaObject::invokeMethod(managerWindow, "loadSelectedLocal", Q_ARG(int, 1)));
    ASSERT_THAT(Player().GetChangelogFilename(), EndsWith("-1.2.logdata"));
    WriteBytes(fs::path(ShowFolder()) / "copy-1.2.logdata", LogBytes(1, 2));
    OpenManager();
    ASSERT_THAT(Column(LocalModel(), "version"), ElementsAre("1.0", "1.2", "2.0"));
    EXPECT_TRUE(WaitUntil([&] { return MarkedRows("localList") == std::vector<bool>{false, true, false}; }))
        << ::testing::PrintToString(MarkedRows("localList"));
}

TEST_F(ManagerTest, RefusedServerListLeavesItEmpty) {
    struct Case {
        int status;
        std::string printed;
    };
    // One whole line on standard error, naming what failed.
    const std::vector<Case> cases = {{401, "Listing the change logs on the server failed: API_UNAUTHORIZED\n"},
                                     {400, "Listing the change logs on the server failed: API_BAD_REQUEST\n"},
                                     {500, "Listing the change logs on the server failed: HTTP 500\n"}};
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        DismissDialogs();
        Json("/getavailablelogs", "{}", c.status);
        OutputCapture output;
        OpenManager();
        output.Stop();
        EXPECT_THAT(Column(ServerModel(), "version"), ElementsAre());
        EXPECT_THAT(output.Err(), HasSubstr(c.printed));
        EXPECT_TRUE(managerWindow->property("visible").toBool());
    }
}

// A listing the service does not give is explained where the server rows
// would be, in words: no address, credentials or internal names. The local
// logs stay at hand, and the next good listing (reopening the window) shows
// its rows without the notice.
TEST_F(ManagerTest, AFailedServerListSaysWhyInTheWindow) {
    struct Case {
        const char* what;
        std::function<void()> serve;
        // The operator's reason, or "" for a good answer.
        std::string reason;
        bool refusedPort = false;
        bool silent = false;
    };
    const std::vector<Case> cases = {
        {"gateway time-out", [this] { Json("/getavailablelogs", R"({"message":"upstream hash=0a0b0c"})", 504); },
         "The server answered with an error (HTTP 504)."},
        {"forbidden", [this] { Json("/getavailablelogs", R"({"message":"Forbidden"})", 403); },
         "The server refused the request (HTTP 403)."},
        {"connection refused", [] {}, "The server could not be reached. Check the internet connection.", true},
        {"garbage body", [this] { Json("/getavailablelogs", "<html>busy</html>"); },
         "The server's answer could not be read."},
        {"no answer in time",
         [this] {
             server.Route("POST", "/getavailablelogs",
                          HttpReply::Bytes(200, R"({"result":{"available_logs":[]}})").StallBeforeReply());
         },
         "The server did not answer in time.", false, true},
        {"good answer", [this] { ServeLogs(R"({"major":2,"minor":0,"update_time":10})"); }, ""},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.serve();
        std::optional<ScopedServiceEndpoints> elsewhere;
        if (c.refusedPort) elsewhere.emplace(RefusedOrigin());
        std::optional<ScopedIdleTimeout> impatient;
        if (c.silent) impatient.emplace(std::chrono::milliseconds(300));
        OpenManager();
        const bool failed = !c.reason.empty();
        EXPECT_EQ(Column(ServerModel(), "version"), failed ? std::vector<std::string>{} : std::vector<std::string>{"2.0"});
        EXPECT_THAT(Column(LocalModel(), "version"), ElementsAre("1.0"));
        ASSERT_NE(ServerNotice(), nullptr);
        EXPECT_EQ(ServerNotice()->isVisible(), failed);
        const std::string notice = ServerNotice()->property("text").toString().toStdString();
        if (failed) {
            EXPECT_THAT(notice, HasSubstr("Server Logs Unavailable"));
            EXPECT_THAT(notice, HasSubstr("could not be fetched"));
            EXPECT_THAT(notice, HasSubstr(c.reason));
            EXPECT_THAT(notice, HasSubstr("local logs can still be loaded"));
            for (const char* secret : {"0a0b0c", "a1b2", "hash", "?", "http:", "127.0.0.1", "getavailablelogs", "API_",
                                       "GetAvailableLogs", "upstream", "<html>"}) {
                EXPECT_THAT(notice, ::testing::Not(HasSubstr(secret))) << secret;
            }
        } else {
            EXPECT_EQ(notice, "");
        }
        // The local list still loads: a local row selected enables Load Selected.
        List("localList")->setProperty("index", 0);
        EXPECT_TRUE(managerWindow->findChild<QObject*>("loadSelectedButton")->property("enabled").toBool());
        List("localList")->setProperty("index", -1);
        // No message box: the window itself says it.
        qt::DialogController* dialog = controller->GetMessageDialog();
        EXPECT_FALSE(dialog && dialog->GetQmlObject() && dialog->GetQmlObject()->property("visible").toBool());
    }
}

TEST(ChangelogListModel, ModifiedTimeIsLocalTimeInEnglish) {
    const char* saved = std::getenv("TZ");
    const std::string previous = saved ? saved : "";
    setenv("TZ", "UTC", 1);
    tzset();
    qt::ChangelogListModel model;
    CL::ChangeLog log;
    log.SetVersion(cmn::ZARNVersion(0, 2));
    log.setModifiedTime(1666893600);
    model.AddLog(log);
    EXPECT_EQ(model.data(model.index(0), qt::ChangelogListModel::ModifiedRole).toString(), "Oct 27 2022 06:00 PM");
    EXPECT_EQ(model.data(model.index(0), qt::ChangelogListModel::VersionRole).toString(), "0.2");
    EXPECT_FALSE(model.data(model.index(0), Qt::DisplayRole).isValid());
    if (saved) setenv("TZ", previous.c_str(), 1);
    else unsetenv("TZ");
    tzset();
}

TEST(LocalChangeLogs, VersionsAreComparedAsNumbers) {
    TempDir folder;
    for (const char* name : {"a-11.2.logdata", "b-3.9.logdata", "c-3.10.logdata", "notes.logdata.bak", "d-x.1.logdata"}) {
        folder.write(name, "x");
    }
    EXPECT_EQ(qt::FindLocalLogOfVersion(folder.path().string(), cmn::ZARNVersion(1, 2)), "");
    EXPECT_EQ(qt::FindLocalLogOfVersion(folder.path().string(), cmn::ZARNVersion(11, 2)), "a-11.2.logdata");
    EXPECT_EQ(qt::FindNewestLocalLog(folder.path().string()), "a-11.2.logdata");
    fs::remove(folder.path() / "a-11.2.logdata");
    EXPECT_EQ(qt::FindNewestLocalLog(folder.path().string()), "c-3.10.logdata");
}

TEST_F(ManagerTest, ALocalRowLoadsItsOwnVersionOnly) {
    ServeLogs("");
    Open();
    PlaceLog(11, 2);
    const std::string wanted = PlaceLog(1, 2);
    OpenManager();
    const std::vector<std::string> rows = Column(LocalModel(), "version");
    const int row = static_cast<int>(std::find(rows.begin(), rows.end(), "1.2") - rows.begin());
    QPointer<QObject> window = managerWindow;

    ASSERT_TRUE(QMetaObject::invokeMethod(managerWindow, "loadSelectedLocal", Q_ARG(int, row)));

    EXPECT_THAT(Player().GetChangelogFilename(), EndsWith("/" + wanted));
    EXPECT_EQ(controller->GetChangelogManager(), nullptr);
    EXPECT_TRUE(WaitUntil([&] { return window.isNull() || !window->property("visible").toBool(); }));
}

// Chosen from disk, a log holds no unsaved edit; it is shared only when
// the record of confirmed shares lists it.
TEST_F(ManagerTest, ALocalRowTakesItsSharedStateFromTheRecord) {
    ServeLogs("");
    Open();
    const std::string shared = PlaceLog(2, 0);
    const std::string unshared = PlaceLog(1, 2);
    qt::RecordShared({(fs::path(ShowFolder()) / shared).string()});
    for (const auto& [name, version, offered] :
         {std::tuple{shared, "2.0", false}, std::tuple{unshared, "1.2", true}}) {
        SCOPED_TRACE(name);
        controller->GetEditModel()->SetChangeLogNeedsSave(true);
        OpenManager();
        const std::vector<std::string> rows = Column(LocalModel(), "version");
        const int row = static_cast<int>(std::find(rows.begin(), rows.end(), version) - rows.begin());
        ASSERT_TRUE(QMetaObject::invokeMethod(managerWindow, "loadSelectedLocal", Q_ARG(int, row)));
        AnswerUnsavedChangesQuestion("cancelButton");  // Load Without Saving
        EXPECT_THAT(Player().GetChangelogFilename(), EndsWith("/" + name));
        EXPECT_FALSE(controller->GetEditModel()->changeLogNeedsSave);
        EXPECT_EQ(controller->GetEditModel()->changeLogNeedsUpload, offered);
    }
}

TEST_F(ManagerTest, AServerRowIsFetchedLoadedAndOlderCopiesPruned) {
    ServeLogs(R"({"major":2,"minor":0,"update_time":10})");
    ServeLink(2, 0, prefix + "2.0.logdata", LogBytes(2, 0));
    Open();
    const std::string older = "old copy-2.0.logdata";
    WriteBytes(fs::path(ShowFolder()) / older, LogBytes(2, 0));
    fs::last_write_time(fs::path(ShowFolder()) / older, fs::file_time_type::clock::now() - std::chrono::hours(1));
    OpenManager();
    OutputCapture output;
    controller->GetEditModel()->SetChangeLogNeedsSave(true);

    ASSERT_TRUE(QMetaObject::invokeMethod(managerWindow, "loadSelectedServer", Q_ARG(int, 0)));
    AnswerUnsavedChangesQuestion("cancelButton");  // Load Without Saving

    output.Stop();
    EXPECT_THAT(Player().GetChangelogFilename(), EndsWith("/" + prefix + "2.0.logdata"));
    // Saved, not shared: this program never shared it.
    EXPECT_FALSE(controller->GetEditModel()->changeLogNeedsSave);
    EXPECT_TRUE(controller->GetEditModel()->changeLogNeedsUpload);
    EXPECT_FALSE(fs::exists(fs::path(ShowFolder()) / older));
    EXPECT_THAT(LocalVersions(), ElementsAre("1.0", "2.0"));
    EXPECT_EQ(controller->GetChangelogManager(), nullptr);
    // No debug chatter for the operator's choice.
    EXPECT_THAT(output.Out() + output.Err(), ::testing::Not(HasSubstr("LoadSelected")));
    EXPECT_THAT(output.Out(), HasSubstr(server.Origin() + "/files/log\n"));
    EXPECT_THAT(output.Out() + output.Err(), ::testing::Not(HasSubstr("s3cr3t")));
}

// A download that fails or is not a change log is neither loaded nor
// allowed to prune the good copy of its version; the operator is told why,
// and the window stays for another choice.
TEST_F(ManagerTest, ABadServerFileLoadsAndPrunesNothing) {
    struct Case {
        const char* what;
        std::function<void()> serve;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"not a change log", [this] { ServeLink(2, 0, prefix + "2.0.logdata", "<html>proxy error</html>"); },
         "The file the server sent is not an event log."},
        // An empty body is no download at all.
        {"empty", [this] { ServeLink(2, 0, prefix + "2.0.logdata", ""); },
         "The file could not be downloaded from the server."},
        {"gone", [this] {
             ServeLink(2, 0, prefix + "2.0.logdata", "");
             server.Route("GET", "/files/log", HttpReply::Bytes(404, "gone"));
         }, "The file could not be downloaded from the server."},
        {"no link", [this] { Json("/getchangeloglinkbyversion", "{}", 401); },
         "The server refused the request (HTTP 401)."},
        {"unreadable link", [this] { Json("/getchangeloglinkbyversion", "<html>busy</html>"); },
         "The server's answer could not be read."},
    };
    ServeLogs(R"({"major":2,"minor":0,"update_time":10})");
    Open();
    const std::string good = "good copy-2.0.logdata";
    WriteBytes(fs::path(ShowFolder()) / good, LogBytes(2, 0));
    const std::string before = Player().GetChangelogFilename();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DismissDialogs();
        c.serve();
        OpenManager();
        OutputCapture output;
        ASSERT_TRUE(QMetaObject::invokeMethod(managerWindow, "loadSelectedServer", Q_ARG(int, 0)));
        output.Stop();
        EXPECT_THAT(output.Err(), HasSubstr("Server file does not exist.\n"));
        EXPECT_EQ(Player().GetChangelogFilename(), before);
        EXPECT_TRUE(fs::exists(fs::path(ShowFolder()) / good));
        EXPECT_FALSE(fs::exists(fs::path(ShowFolder()) / (prefix + "2.0.logdata")));
        EXPECT_NE(controller->GetChangelogManager(), nullptr);  // the window stays open
        EXPECT_EQ(DialogTitle(), "Load Failed");
        EXPECT_THAT(DialogText().toStdString(), HasSubstr("Event log 2.0 could not be loaded from the server."));
        EXPECT_THAT(DialogText().toStdString(), HasSubstr(c.reason));
        EXPECT_THAT(DialogText().toStdString(), ::testing::Not(HasSubstr("s3cr3t")));
    }
}

TEST_F(ManagerTest, AnUnsafeServerNameIsRefused) {
    ServeLogs(R"({"major":2,"minor":0,"update_time":10})");
    ServeLink(2, 0, "../../escaped-2.0.logdata", LogBytes(2, 0));
    Open();
    OpenManager();
    ASSERT_TRUE(QMetaObject::invokeMethod(managerWindow, "loadSelectedServer", Q_ARG(int, 0)));
    EXPECT_EQ(DialogTitle(), "Load Failed");
    EXPECT_THAT(DialogText().toStdString(), HasSubstr("Unsafe file name from the service"));
    EXPECT_FALSE(fs::exists(fs::path(dataFolder).parent_path() / "escaped-2.0.logdata"));
    EXPECT_THAT(LocalVersions(), ElementsAre("1.0"));
}

// The window closed while the server list is still being fetched: the
// manager outlives the call that fetches it and goes afterwards.
TEST_F(ManagerTest, ClosingDuringTheServerRequestWaitsForIt) {
    constexpr std::chrono::milliseconds kReplyDelay(400);
    server.Route("POST", "/getavailablelogs",
                 HttpReply::Bytes(200, R"({"result":{"available_logs":[]}})").Delay(kReplyDelay));
    Open();
    bool destroyedWhileFetching = false;
    bool destroyed = false;
    // Closes once the request has reached the server (its reply is held back
    // 400 ms), however long the window took to open.
    QTimer closer;
    closer.setInterval(5);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (server.Requests().empty()) return;
        closer.stop();
        qt::ChangelogManagerController* manager = controller->GetChangelogManager();
        ASSERT_NE(manager, nullptr);
        QObject::connect(manager, &QObject::destroyed, [&] {
            destroyed = true;
            // Still inside the request while its reply is not out: the reply
            // leaves the server once the delay after its arrival is over (the
            // server thread stamps it sent a moment later, so the stamp
            // cannot tell).
            const auto requests = server.Requests();
            destroyedWhileFetching =
                requests.empty() || std::chrono::steady_clock::now() < requests.back().received + kReplyDelay;
        });
        qobject_cast<QQuickWindow*>(manager->GetQmlObject())->close();
    });
    closer.start();
    controller->ShowChangelogManager_();
    EXPECT_FALSE(destroyedWhileFetching);
    EXPECT_TRUE(WaitUntil([&] { return destroyed; }));
    EXPECT_EQ(controller->GetChangelogManager(), nullptr);
}

TEST_F(ManagerTest, TheMainWindowOpensTheManagerByItsSignal) {
    ServeLogs("");
    Open();
    Emit(window, "changelogManagerOpened");
    ASSERT_NE(controller->GetChangelogManager(), nullptr);
    EXPECT_TRUE(controller->GetChangelogManager()->GetQmlObject()->property("visible").toBool());
}

}  // namespace
}  // namespace zarn::test
