// Loading another change log while the one in use holds an unsaved edit, as
// the operator does it: a marker made with the Marker tool, then Load
// Selected on a row clicked in the Event Log Manager (local or server) or
// the menu's Download Latest Log. The program asks first, as quitting does,
// and each answer leaves the edit in the program or in a saved file, except
// "Load Without Saving".
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQuickTest/quicktest.h>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/Sources/changelog/change_log.h"
#include "core/Sources/changelog/song_log.h"
#include "musical_ui/controllers/Sources/changelog_manager_controller.h"
#include "musical_ui/controllers/Sources/edit_model.h"
#include "musical_ui/controllers/Sources/edit_tool_controller.h"
#include "musical_ui/tests/changelogs_program/changelogs_fixture.h"
#include "musical_ui/tests/main_window/window_edit_steps.h"
#include "player_core/Sources/interface/interface.h"
#include "tests/support/output_capture.h"

namespace zarn::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::EndsWith;
using ::testing::HasSubstr;

namespace fs = std::filesystem;

// The marker the operator makes and does not save.
constexpr const char* kEditName = "Unsaved";
constexpr int kEditTick = 12480;

enum class Load { LocalRow, ServerRow, LatestLog };
enum class Answer { SaveAndLoad, LoadWithoutSaving, CancelButton, Escape, Return, CloseButton };

const char* LoadName(Load load) {
    switch (load) {
    case Load::LocalRow: return "LocalRow";
    case Load::ServerRow: return "ServerRow";
    case Load::LatestLog: return "LatestLog";
    }
    return "?";
}

class LoadQuestionTest : public ChangelogsFixture {
protected:
    // Versions 1.0 and 1.2 in the folder, 1.2 in use; the service lists 2.0
    // and calls 3.1 its latest.
    LoadQuestionTest() {
        WriteEditorIdentity();
        PlaceLog(1, 2);
        Json("/getavailablelogs", R"({"result":{"available_logs":[{"major":2,"minor":0,"update_time":10}]}})");
        ServeLatest(3, 1);
    }
    ~LoadQuestionTest() override {
        controller.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The service's latest log.
    void ServeLatest(uint16_t major, uint16_t minor) {
        Json("/getlatestlog", R"({"major":)" + std::to_string(major) + R"(,"minor":)" + std::to_string(minor) + "}");
        latest = {major, minor};
    }
    // The link and the file of one version.
    void ServeRow(uint16_t major, uint16_t minor) {
        Json("/getchangeloglinkbyversion", R"({"result":{"major":)" + std::to_string(major) + R"(,"minor":)" +
                                               std::to_string(minor) + R"(,"download_link":")" + server.Origin() +
                                               R"(/files/log","recommendedFilename":")" + prefix +
                                               Version(major, minor) + R"(.logdata"}})");
        server.Route("GET", "/files/log", HttpReply::Bytes(200, LogBytes(major, minor)));
    }

    void OpenAndEdit() {
        Open();
        ASSERT_TRUE(DrainBus());
        ASSERT_EQ(LoadedVersion(), "1.2");
        window->setProperty("visible", true);
        // The edit bar's Marker button, a name, OK.
        ASSERT_TRUE(QMetaObject::invokeMethod(window, "markerButtonPressed", Q_ARG(int, kEditTick)));
        qt::EditToolController* tool = controller->GetEditTool('E');
        ASSERT_NE(tool, nullptr);
        tool->GetQmlObject()->setProperty("strValue", QString::fromLatin1(kEditName));
        QObject* ok = tool->GetQmlObject()->findChild<QObject*>(QStringLiteral("okButton"));
        ASSERT_NE(ok, nullptr);
        ASSERT_TRUE(QMetaObject::invokeMethod(ok, "clicked"));
        ASSERT_TRUE(DrainBus());
        ASSERT_TRUE(EditInProgram());
        ASSERT_TRUE(SaveLit());
    }

    // The operator's way to each load: for a row, View Past Logs..., a click
    // on the row, Load Selected; for the latest, the menu's entry.
    void RequestLoad(Load load) {
        ServeRow(load == Load::LatestLog ? latest.first : 2, load == Load::LatestLog ? latest.second : 0);
        if (load == Load::LatestLog) {
            QObject* action = Menu()->findChild<QObject*>(QStringLiteral("downloadLatestLogAction"));
            ASSERT_NE(action, nullptr);
            ASSERT_TRUE(QMetaObject::invokeMethod(action, "trigger"));
            return;
        }
        OpenManager();
        if (load == Load::LocalRow) ClickRow("localList", "1.0");
        else ClickRow("serverList", "2.0");
        ClickItem(managerWindow->findChild<QQuickItem*>(QStringLiteral("loadSelectedButton")));
    }
    void OpenManager() {
        Emit(window, "changelogManagerOpened");
        ASSERT_NE(controller->GetChangelogManager(), nullptr);
        managerWindow = qobject_cast<QQuickWindow*>(controller->GetChangelogManager()->GetQmlObject());
        ASSERT_NE(managerWindow, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(managerWindow));
        ASSERT_TRUE(QQuickTest::qWaitForPolish(managerWindow));
    }
    void ClickRow(const char* listName, const char* version) {
        QObject* list = managerWindow->findChild<QObject*>(QString::fromLatin1(listName));
        ASSERT_NE(list, nullptr);
        auto* view = list->findChild<QQuickItem*>(QStringLiteral("logList"));
        ASSERT_NE(view, nullptr);
        auto* model = qvariant_cast<QAbstractItemModel*>(view->property("model"));
        ASSERT_NE(model, nullptr);
        const int role = model->roleNames().key("version");
        int row = -1;
        for (int r = 0; r < model->rowCount(); ++r) {
            if (model->data(model->index(r, 0), role).toString() == QLatin1String(version)) row = r;
        }
        ASSERT_GE(row, 0) << version;
        QMetaObject::invokeMethod(view, "forceLayout");
        QQuickItem* item = nullptr;
        QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, row));
        ClickItem(item);
        ASSERT_EQ(list->property("index").toInt(), row) << "the click selects the row";
    }
    static void ClickItem(QQuickItem* item) {
        ASSERT_NE(item, nullptr);
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(item->window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    }

    static std::vector<QQuickWindow*> Questions() { return UnsavedChangesQuestions(); }
    // The question on screen (null when none is, or more than one).
    static QQuickWindow* Question() {
        const std::vector<QQuickWindow*> shown = Questions();
        return shown.size() == 1 ? shown.front() : nullptr;
    }
    void AnswerWith(Answer answer) {
        QPointer<QQuickWindow> question = Question();
        ASSERT_NE(question, nullptr);
        question->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(question));
        ASSERT_TRUE(QQuickTest::qWaitForPolish(question));
        const auto button = [&](const char* name) {
            return question->findChild<QQuickItem*>(QString::fromLatin1(name));
        };
        switch (answer) {
        case Answer::SaveAndLoad: ClickItem(button("okButton")); break;
        case Answer::LoadWithoutSaving: ClickItem(button("cancelButton")); break;
        case Answer::CancelButton: ClickItem(button("negateButton")); break;
        case Answer::Escape: QTest::keyClick(question, Qt::Key_Escape); break;
        // Nothing is decided before a load: Return takes Cancel, the default.
        case Answer::Return: QTest::keyClick(question, Qt::Key_Return); break;
        // What the title bar's close button does.
        case Answer::CloseButton: question->close(); break;
        }
        ASSERT_TRUE(WaitUntil([&] { return Questions().empty(); })) << "the answer closes the question";
        ASSERT_TRUE(DrainBus());
    }

    std::string LoadedVersion() {
        const auto version = qt::VersionOfLogFileName(fs::path(Player().GetChangelogFilename()).filename().string());
        return version ? version->GetAsString() : "(none)";
    }
    bool EditInProgram() {
        for (const auto& marker : Player().GetMarkersUnique(Player().GetCurrentSongNumber())) {
            if (marker->value() == kEditName) return true;
        }
        return false;
    }
    bool EditInFile(const std::string& version) const {
        const fs::path path = fs::path(ShowFolder()) / (prefix + version + ".logdata");
        if (!fs::exists(path)) return false;
        const CL::ChangeLog log(path.string());
        for (auto it = log.song_logs_begin(); it != log.song_logs_end(); ++it) {
            for (const auto& marker : (*it)->GetMarkers()) {
                if (marker.value() == kEditName) return true;
            }
        }
        return false;
    }
    bool SaveLit() { return steps.BarEnabled("saveControl") && steps.MenuAllows("canSave"); }
    bool ManagerOpen() const {
        return controller->GetChangelogManager() && managerWindow && managerWindow->isVisible();
    }
    size_t RequestsTo(const std::string& path) const {
        const auto requests = server.Requests();
        return std::count_if(requests.begin(), requests.end(), [&](const auto& r) { return r.path == path; });
    }
    // The titles of the messages, as the operator reads and dismisses them:
    // the next one comes up once the window system has hidden the last.
    std::vector<std::string> MessagesSeen() {
        std::vector<std::string> titles;
        for (int i = 0; i < 20; ++i) {
            if (controller->WaitingMessageCount() > 0) WaitUntil([&] { return !steps.DialogTitle().isEmpty(); });
            const QString title = steps.DialogTitle();
            if (title.isEmpty()) break;
            titles.push_back(title.toStdString());
            textsSeen.push_back(DialogText().toStdString());
            steps.AcceptDialog();
        }
        return titles;
    }

    WindowEditSteps steps{window, controller};
    QPointer<QQuickWindow> managerWindow;
    std::pair<uint16_t, uint16_t> latest;
    // The texts of the messages MessagesSeen dismissed, in order.
    std::vector<std::string> textsSeen;
};

struct AnswerCase {
    const char* name;
    Load load;
    Answer answer;
    std::string loaded;                     // the version in use afterwards
    std::vector<std::string> versionsAfter;  // the show folder's change logs
    bool editInProgram;
    const char* savedWithEdit;  // the local version that holds the edit, or null
    std::vector<std::string> messages;
};

void PrintTo(const AnswerCase& c, std::ostream* out) { *out << c.name; }

class AnswerTest : public LoadQuestionTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(AnswerTest, EachAnswerLeavesTheEditInTheProgramOrInAFileButLoadWithoutSaving) {
    const AnswerCase& c = GetParam();
    OpenAndEdit();
    const size_t requestsBefore = server.RequestCount();
    const size_t linksBefore = RequestsTo("/getchangeloglinkbyversion");
    RequestLoad(c.load);

    // Asked first, nothing loaded or fetched meanwhile.
    QQuickWindow* question = Question();
    ASSERT_NE(question, nullptr) << "no question before the load";
    EXPECT_EQ(LoadedVersion(), "1.2");
    EXPECT_TRUE(EditInProgram());
    EXPECT_EQ(RequestsTo("/getchangeloglinkbyversion"), linksBefore);
    if (c.load == Load::LatestLog) EXPECT_EQ(server.RequestCount(), requestsBefore);
    EXPECT_EQ(question->property("acceptButtonText").toString(), "Save and Load");
    EXPECT_EQ(question->property("cancelButtonText").toString(), "Load Without Saving");
    EXPECT_EQ(question->property("negateButtonText").toString(), "Cancel");
    // Cancel is the one marked as the default, the answer Return gives.
    const auto isDefault = [&](const char* name) {
        const QQuickItem* item = question->findChild<QQuickItem*>(QString::fromLatin1(name));
        return item && item->property("isDefault").toBool();
    };
    EXPECT_TRUE(isDefault("negateButton"));
    EXPECT_FALSE(isDefault("okButton"));
    EXPECT_FALSE(isDefault("cancelButton"));
    EXPECT_EQ(question->property("type").toString(), "warning");
    const std::string text = question->property("text").toString().toStdString();
    EXPECT_THAT(text, HasSubstr("You have unsaved changes to the event log in use (v1.2)."));
    EXPECT_THAT(text, HasSubstr("they will be lost forever"));
    const char* incoming = c.load == Load::LocalRow    ? "If you load event log 1.0 from this computer now"
                           : c.load == Load::ServerRow ? "If you load event log 2.0 from the server now"
                                                       : "If you load the newest event log from the server now";
    EXPECT_THAT(text, HasSubstr(incoming));

    AnswerWith(c.answer);

    EXPECT_EQ(LoadedVersion(), c.loaded);
    EXPECT_THAT(LocalVersions(), ElementsAreArray(c.versionsAfter));
    EXPECT_EQ(EditInProgram(), c.editInProgram);
    EXPECT_EQ(SaveLit(), c.editInProgram) << "Save is lit exactly while the edit is only in the program";
    if (c.savedWithEdit) EXPECT_TRUE(EditInFile(c.savedWithEdit));
    for (const std::string& version : c.versionsAfter) {
        if (!c.savedWithEdit || version != c.savedWithEdit) EXPECT_FALSE(EditInFile(version)) << version;
    }
    const bool loaded = c.loaded != "1.2";
    if (c.load != Load::LatestLog) EXPECT_EQ(ManagerOpen(), !loaded) << "the manager stays only when nothing loads";
    if (!loaded && c.load == Load::LocalRow) {
        EXPECT_EQ(managerWindow->findChild<QObject*>(QStringLiteral("localList"))->property("index").toInt(), 0)
            << "the row stays selected";
    }
    if (!loaded) EXPECT_EQ(server.RequestCount() - requestsBefore, c.load == Load::LatestLog ? 0u : 1u)
        << "nothing fetched (the manager's own listing aside)";
    EXPECT_EQ(MessagesSeen(), c.messages);

    if (loaded) return;
    // The question is over, not merely hidden: the same load asks again.
    RequestLoad(c.load);
    EXPECT_NE(Question(), nullptr) << "a later load asks again";
    AnswerWith(Answer::CancelButton);
    EXPECT_EQ(LoadedVersion(), "1.2");
}

const std::vector<std::string> kKept = {"1.0", "1.2"};

INSTANTIATE_TEST_SUITE_P(
    Answers, AnswerTest,
    ::testing::Values(
        AnswerCase{"LocalSaveAndLoad", Load::LocalRow, Answer::SaveAndLoad, "1.0", {"1.0", "1.2", "1.3"}, false,
                   "1.3", {"Save Complete"}},
        AnswerCase{"LocalLoadWithoutSaving", Load::LocalRow, Answer::LoadWithoutSaving, "1.0", kKept, false, nullptr,
                   {}},
        AnswerCase{"LocalCancel", Load::LocalRow, Answer::CancelButton, "1.2", kKept, true, nullptr, {}},
        AnswerCase{"LocalEscape", Load::LocalRow, Answer::Escape, "1.2", kKept, true, nullptr, {}},
        AnswerCase{"LocalReturn", Load::LocalRow, Answer::Return, "1.2", kKept, true, nullptr, {}},
        AnswerCase{"LocalCloseButton", Load::LocalRow, Answer::CloseButton, "1.2", kKept, true, nullptr, {}},
        AnswerCase{"ServerSaveAndLoad", Load::ServerRow, Answer::SaveAndLoad, "2.0", {"1.0", "1.2", "1.3", "2.0"},
                   false, "1.3", {"Save Complete"}},
        AnswerCase{"ServerLoadWithoutSaving", Load::ServerRow, Answer::LoadWithoutSaving, "2.0",
                   {"1.0", "1.2", "2.0"}, false, nullptr, {}},
        AnswerCase{"ServerCancel", Load::ServerRow, Answer::CancelButton, "1.2", kKept, true, nullptr, {}},
        AnswerCase{"ServerEscape", Load::ServerRow, Answer::Escape, "1.2", kKept, true, nullptr, {}},
        AnswerCase{"ServerReturn", Load::ServerRow, Answer::Return, "1.2", kKept, true, nullptr, {}},
        AnswerCase{"ServerCloseButton", Load::ServerRow, Answer::CloseButton, "1.2", kKept, true, nullptr, {}},
        AnswerCase{"LatestSaveAndLoad", Load::LatestLog, Answer::SaveAndLoad, "3.1", {"1.0", "1.2", "1.3", "3.1"},
                   false, "1.3", {"Save Complete", "Download successful"}},
        AnswerCase{"LatestLoadWithoutSaving", Load::LatestLog, Answer::LoadWithoutSaving, "3.1",
                   {"1.0", "1.2", "3.1"}, false, nullptr, {"Download successful"}},
        AnswerCase{"LatestCancel", Load::LatestLog, Answer::CancelButton, "1.2", kKept, true, nullptr, {}},
        AnswerCase{"LatestEscape", Load::LatestLog, Answer::Escape, "1.2", kKept, true, nullptr, {}},
        AnswerCase{"LatestReturn", Load::LatestLog, Answer::Return, "1.2", kKept, true, nullptr, {}},
        AnswerCase{"LatestCloseButton", Load::LatestLog, Answer::CloseButton, "1.2", kKept, true, nullptr, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The newest local log is what Download Latest Log selects: after "Save and
// Load" the save is newer than the service's latest (1.1 here), so the
// saved edit stays in use and both messages say what happened.
TEST_F(LoadQuestionTest, ASaveNewerThanTheServersLatestStaysInUse) {
    ServeLatest(1, 1);
    OpenAndEdit();
    RequestLoad(Load::LatestLog);
    AnswerWith(Answer::SaveAndLoad);
    EXPECT_EQ(LoadedVersion(), "1.3");
    EXPECT_THAT(LocalVersions(), ElementsAre("1.0", "1.1", "1.2", "1.3"));
    EXPECT_TRUE(EditInProgram());
    EXPECT_TRUE(EditInFile("1.3"));
    EXPECT_FALSE(SaveLit());
    EXPECT_EQ(MessagesSeen(), (std::vector<std::string>{"Save Complete", "Download successful"}));
}

// "Save and Load" whose save fails loads nothing: the edit stays in the
// program with Save lit, the manager stays open and nothing is fetched.
TEST_F(LoadQuestionTest, AFailedSaveLoadsNothing) {
    for (Load load : {Load::LocalRow, Load::ServerRow, Load::LatestLog}) {
        SCOPED_TRACE(LoadName(load));
        OpenAndEdit();
        const fs::path taken = fs::path(ShowFolder()) / (prefix + "1.3.logdata");
        fs::create_directory(taken);
        const size_t requestsBefore = server.RequestCount();
        RequestLoad(load);
        const size_t requestsAsked = server.RequestCount();
        AnswerWith(Answer::SaveAndLoad);
        EXPECT_EQ(LoadedVersion(), "1.2");
        EXPECT_TRUE(EditInProgram());
        EXPECT_TRUE(SaveLit());
        EXPECT_EQ(server.RequestCount(), requestsAsked) << "nothing fetched after the failed save";
        if (load == Load::LatestLog) EXPECT_EQ(requestsAsked, requestsBefore);
        else EXPECT_TRUE(ManagerOpen());
        EXPECT_EQ(MessagesSeen(), std::vector<std::string>{"Save Failed"});
        fs::remove(taken);
        EXPECT_THAT(LocalVersions(), ElementsAre("1.0", "1.2"));
        controller.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// "Save and Load" where the log to be fetched has the very version the edits
// are saved under (1.3 here): fetching it would replace or prune the file
// just written, so nothing is fetched, and the operator is told why.
TEST_F(LoadQuestionTest, NoFetchReplacesTheVersionJustSaved) {
    struct Case {
        Load load;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {Load::ServerRow, "Event log 1.3 was not loaded: your edits were just saved as version 1.3"},
        {Load::LatestLog, "The newest event log on the server, 1.3, was not loaded: your edits were just saved as "
                          "version 1.3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(LoadName(c.load));
        Json("/getavailablelogs", R"({"result":{"available_logs":[{"major":1,"minor":3,"update_time":10}]}})");
        ServeLatest(1, 3);
        OpenAndEdit();
        if (c.load == Load::ServerRow) {
            OpenManager();
            ClickRow("serverList", "1.3");
            ServeRow(1, 3);
            ClickItem(managerWindow->findChild<QQuickItem*>(QStringLiteral("loadSelectedButton")));
        } else {
            RequestLoad(c.load);
        }
        const size_t links = RequestsTo("/getchangeloglinkbyversion");
        AnswerWith(Answer::SaveAndLoad);
        EXPECT_EQ(RequestsTo("/getchangeloglinkbyversion"), links) << "nothing fetched";
        EXPECT_EQ(LoadedVersion(), "1.3");
        EXPECT_TRUE(EditInFile("1.3"));
        EXPECT_TRUE(EditInProgram());
        EXPECT_FALSE(SaveLit());
        EXPECT_EQ(steps.DialogTitle(), "Save Complete");
        EXPECT_EQ(MessagesSeen(), (std::vector<std::string>{"Save Complete", "Load Not Done"}));
        EXPECT_THAT(textsSeen.back(), HasSubstr(c.reason));
        EXPECT_THAT(textsSeen.back(), HasSubstr("Your edits are saved and in use."));
        controller.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        fs::remove(fs::path(ShowFolder()) / (prefix + "1.3.logdata"));
    }
}

// A save that goes through and a load that then fails: both messages reach
// the operator, the edit is in the saved file, and the manager stays for
// another choice.
TEST_F(LoadQuestionTest, TheSaveAndAFailedDownloadAreBothReported) {
    OpenAndEdit();
    RequestLoad(Load::ServerRow);
    Json("/getchangeloglinkbyversion", R"({"message":"Forbidden"})", 403);
    AnswerWith(Answer::SaveAndLoad);
    EXPECT_TRUE(EditInFile("1.3"));
    EXPECT_EQ(LoadedVersion(), "1.3");
    EXPECT_FALSE(SaveLit());
    EXPECT_TRUE(ManagerOpen());
    EXPECT_EQ(MessagesSeen(), (std::vector<std::string>{"Save Complete", "Load Failed"}));
}

// With nothing unsaved every load goes ahead at once, without a question.
TEST_F(LoadQuestionTest, NothingUnsavedLoadsAtOnce) {
    for (Load load : {Load::LocalRow, Load::ServerRow, Load::LatestLog}) {
        SCOPED_TRACE(LoadName(load));
        Open();
        ASSERT_TRUE(DrainBus());
        ASSERT_FALSE(SaveLit());
        window->setProperty("visible", true);
        RequestLoad(load);
        EXPECT_TRUE(Questions().empty());
        EXPECT_EQ(LoadedVersion(), load == Load::LocalRow ? "1.0" : load == Load::ServerRow ? "2.0" : "3.1");
        EXPECT_EQ(controller->GetChangelogManager(), nullptr);
        controller.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const std::string& name : qt::LocalLogFileNames(ShowFolder())) {
            if (name != demoLog && name != prefix + "1.2.logdata") fs::remove(fs::path(ShowFolder()) / name);
        }
    }
}

// The versions the manager's local list shows, in order.
std::vector<std::string> LocalRows(QObject* managerWindow) {
    auto* model = qvariant_cast<QAbstractItemModel*>(managerWindow->property("localModel"));
    std::vector<std::string> rows;
    for (int r = 0; model && r < model->rowCount(); ++r) {
        rows.push_back(model->data(model->index(r, 0), model->roleNames().key("version")).toString().toStdString());
    }
    return rows;
}

// A row whose file went after the window listed it: Load Selected says why
// nothing loads, the log in use stays, and the list shows what the folder
// now holds with no row chosen, as when the window opens: Load Selected is
// grey until the operator picks again, so no log loads that nobody chose.
struct GoneRowCase {
    const char* name;
    const char* gone;  // the version whose file goes and whose row is chosen
    std::vector<std::string> rowsAfter;
};
void PrintTo(const GoneRowCase& c, std::ostream* out) { *out << c.name; }

class GoneRowTest : public LoadQuestionTest, public ::testing::WithParamInterface<GoneRowCase> {};

TEST_P(GoneRowTest, ARowWhoseFileWentSaysSoAndLeavesNothingChosen) {
    const GoneRowCase& c = GetParam();
    PlaceLog(1, 3);
    Open();
    ASSERT_TRUE(DrainBus());
    window->setProperty("visible", true);
    ASSERT_EQ(LoadedVersion(), "1.3");
    OpenManager();
    ASSERT_THAT(LocalRows(managerWindow), ElementsAre("1.0", "1.2", "1.3"));
    ASSERT_TRUE(fs::remove(fs::path(ShowFolder()) / (prefix + c.gone + ".logdata")));
    ClickRow("localList", c.gone);
    auto* load = managerWindow->findChild<QQuickItem*>(QStringLiteral("loadSelectedButton"));
    ClickItem(load);

    EXPECT_EQ(DialogTitle(), "Load Failed");
    EXPECT_THAT(DialogText().toStdString(),
                ::testing::AllOf(HasSubstr(std::string("Event log ") + c.gone + " could not be loaded from this computer"),
                                 HasSubstr("no longer in the show folder")));
    steps.AcceptDialog();
    EXPECT_EQ(LoadedVersion(), "1.3");
    ASSERT_NE(controller->GetChangelogManager(), nullptr) << "the window stays for another choice";
    EXPECT_THAT(LocalRows(managerWindow), ElementsAreArray(c.rowsAfter));
    ASSERT_TRUE(QQuickTest::qWaitForPolish(managerWindow));
    for (const char* list : {"localList", "serverList"}) {
        EXPECT_EQ(managerWindow->findChild<QObject*>(QString::fromLatin1(list))->property("index").toInt(), -1)
            << list << " keeps a chosen row";
    }
    EXPECT_FALSE(load->isEnabled());
    EXPECT_EQ(managerWindow->property("loadedLocalIndex").toInt(), static_cast<int>(c.rowsAfter.size()) - 1)
        << "the log in use keeps its mark";

    // A click on the grey button loads nothing.
    ClickItem(load);
    EXPECT_TRUE(steps.DialogTitle().isEmpty()) << steps.DialogTitle().toStdString();
    EXPECT_TRUE(Questions().empty());
    EXPECT_EQ(LoadedVersion(), "1.3");
    EXPECT_NE(controller->GetChangelogManager(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Rows, GoneRowTest,
                         ::testing::Values(GoneRowCase{"FirstRow", "1.0", {"1.2", "1.3"}},
                                           GoneRowCase{"MiddleRow", "1.2", {"1.0", "1.3"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A log copied in under a name of the operator's own ("backup") is listed by
// the version it holds, and its row loads that file.
TEST_F(LoadQuestionTest, ARowLoadsTheFileItWasReadFromWhateverItsName) {
    WriteBytes(fs::path(ShowFolder()) / "backup.logdata", LogBytes(1, 3));
    Open();
    ASSERT_TRUE(DrainBus());
    window->setProperty("visible", true);
    OpenManager();
    ClickRow("localList", "1.3");
    ClickItem(managerWindow->findChild<QQuickItem*>(QStringLiteral("loadSelectedButton")));

    EXPECT_THAT(Player().GetChangelogFilename(), EndsWith("/backup.logdata"));
    auto* panel = qvariant_cast<QObject*>(window->property("editPanelControl"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->property("logVersionText").toString(), QStringLiteral("Log v1.3"));
    EXPECT_EQ(controller->GetChangelogManager(), nullptr) << "the window closes on a load";
}

// The show folder moved away while the show is open with an edit: Save and
// View Past Logs... name the folder and say what became of it, the edit
// stays unsaved and in use, and once the folder is back Save writes it.
TEST_F(LoadQuestionTest, AShowFolderThatWentIsNamedAndTheEditIsKeptForItsReturn) {
    OpenAndEdit();
    const fs::path folder = ShowFolder();
    const fs::path away = folder.parent_path() / "Moved Away";
    fs::rename(folder, away);

    steps.ClickBar("saveControl");
    const std::string gone = "The show folder \"" + folder.string() +
                             "\" cannot be read: it is no longer there (it was moved, renamed or deleted).";
    EXPECT_EQ(DialogTitle(), "Save Failed");
    EXPECT_THAT(DialogText().toStdString(),
                ::testing::AllOf(HasSubstr(gone), HasSubstr("The change log was not saved; the edits are still open")));
    EXPECT_TRUE(SaveLit());
    EXPECT_TRUE(EditInProgram());
    steps.AcceptDialog();

    Emit(window, "changelogManagerOpened");
    EXPECT_EQ(MessagesSeen(), std::vector<std::string>{"Load Failed"});
    EXPECT_THAT(textsSeen.back(), HasSubstr(gone));
    if (auto* manager = controller->GetChangelogManager()) {
        QMetaObject::invokeMethod(manager->GetQmlObject(), "close");
    }
    ASSERT_TRUE(WaitUntil([&] { return controller->GetChangelogManager() == nullptr; }));

    fs::rename(away, folder);
    steps.ClickBar("saveControl");
    EXPECT_EQ(MessagesSeen(), std::vector<std::string>{"Save Complete"});
    EXPECT_TRUE(EditInFile("1.3"));
    EXPECT_FALSE(SaveLit());
}

// A local log that lacks a song of the show (another show's) is refused
// before it replaces anything: the log in use stays whole.
TEST_F(LoadQuestionTest, ALogThatLacksASongOfTheShowLeavesTheLogInUse) {
    CL::ChangeLog misfit;
    const CL::ChangeLog demo((fs::path(ShowFolder()) / demoLog).string());
    misfit.AddSongLog(std::make_shared<CL::SongLog>(*demo.GetSongLog("1")));
    misfit.SetVersion(cmn::ZARNVersion(1, 1));
    const std::vector<uint8_t> bytes = misfit.SaveToVector();
    WriteBytes(fs::path(ShowFolder()) / (prefix + "1.1.logdata"), std::string(bytes.begin(), bytes.end()));
    Open();
    ASSERT_TRUE(DrainBus());
    window->setProperty("visible", true);
    OpenManager();
    ClickRow("localList", "1.1");
    ClickItem(managerWindow->findChild<QQuickItem*>(QStringLiteral("loadSelectedButton")));

    EXPECT_EQ(DialogTitle(), "Load Failed");
    EXPECT_THAT(DialogText().toStdString(), HasSubstr("does not fit the show: it has no entries for songs 2, 3"));
    EXPECT_EQ(LoadedVersion(), "1.2");
    EXPECT_NO_THROW(Player().GetAttacca("3"));
    EXPECT_NO_THROW(Player().LoadSong("3"));
}

// While the question is open, no other request loads behind it: another
// row's Load Selected, a server row, Download Latest Log, or View Past
// Logs... (which would replace the manager Cancel goes back to). The
// question stays, one of it, and its Cancel finds everything as it was.
TEST_F(LoadQuestionTest, RequestsWhileTheQuestionIsOpenLoadNothing) {
    OpenAndEdit();
    RequestLoad(Load::LocalRow);
    QPointer<QQuickWindow> question = Question();
    ASSERT_NE(question, nullptr);
    qt::ChangelogManagerController* manager = controller->GetChangelogManager();
    const size_t requestsBefore = server.RequestCount();
    const std::vector<std::function<void()>> requests = {
        [&] { QMetaObject::invokeMethod(managerWindow, "loadSelectedLocal", Q_ARG(int, 1)); },
        [&] { QMetaObject::invokeMethod(managerWindow, "loadSelectedServer", Q_ARG(int, 0)); },
        [&] { Emit(Menu(), "getLatestLogClicked"); },
        [&] { Emit(window, "changelogManagerOpened"); },
    };
    OutputCapture output;
    for (const auto& request : requests) request();
    output.Stop();
    EXPECT_EQ(Questions(), std::vector<QQuickWindow*>{question.data()});
    EXPECT_EQ(controller->GetChangelogManager(), manager);
    EXPECT_EQ(server.RequestCount(), requestsBefore);
    EXPECT_EQ(LoadedVersion(), "1.2");
    EXPECT_THAT(output.Err(), HasSubstr("the question about unsaved changes waits for an answer"));

    AnswerWith(Answer::CancelButton);
    EXPECT_EQ(LoadedVersion(), "1.2");
    EXPECT_TRUE(EditInProgram());
    EXPECT_TRUE(SaveLit());
    EXPECT_TRUE(ManagerOpen());
    EXPECT_THAT(LocalVersions(), ElementsAre("1.0", "1.2"));
}

}  // namespace
}  // namespace zarn::test
