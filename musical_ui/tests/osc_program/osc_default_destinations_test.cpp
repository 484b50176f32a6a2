// The destinations a change log without any gets at load, and the cues of
// destinations the operator deleted: they stay without one after Save and a
// restart, and after the OSC cue tool's Edit, in the real window on the real
// engine.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QUdpSocket>
#include <algorithm>
#include <cmath>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "core/Sources/changelog/change_log.h"
#include "core/Sources/changelog/editor.h"
#include "core/Sources/changelog/osc.h"
#include "musical_ui/controllers/Sources/dual_roled_list_model.h"
#include "musical_ui/controllers/Sources/edit_tool_controller.h"
#include "musical_ui/controllers/Sources/osc_manager_controller.h"
#include "musical_ui/controllers/Sources/responsive_menu_controller.h"
#include "musical_ui/controllers/Sources/show_osc_cues.h"
#include "musical_ui/tests/main_window/window_edit_steps.h"
#include "musical_ui/tests/osc_program/osc_fixture.h"
#include "tests/support/changelogs/change_log_builder.h"

namespace zarn::test {
namespace {

namespace fs = std::filesystem;

constexpr char kStop[] = "/zarn/stop";
constexpr char kQLabGo[] = "/cue/7/go";

// One row of the OSC Manager's destination list.
struct Row {
    std::string name;
    std::string networkId;
    int port;
    bool operator==(const Row&) const = default;
};

void PrintTo(const Row& row, std::ostream* out) {
    *out << "{" << row.name << ", " << row.networkId << ", " << row.port << "}";
}

struct StoredCue {
    std::string networkId;
    std::string text;
};

class DefaultDestinations : public OscFixture {
protected:
    // The first song gets the cues, a beat apart from its first beat; the
    // newest change log is saved as the version given, with the destinations
    // given (the loader sees no others).
    void WriteChangeLog(const std::vector<StoredCue>& cues, const CL::NetworkPathVectorT& destinations,
                        const cmn::ZARNVersion& version) {
        std::string path;
        {
            Ke2AudioInterface player(ShowFolder(), dataFolder, nullptr, engine.Environment());
            CL::Editor* editor = player.GetChangeLogEditor();
            ASSERT_NE(editor, nullptr);
            const std::string song = player.GetSongNamesBySongNumber().begin()->first;
            songStart = player.GetSongStartTickIndex(song);
            beat = editor->GetTicksPerQuarterNote();
            editor->SelectSongLogForEditing(song);
            unsigned int tick = songStart;
            int n = 0;
            for (const StoredCue& cue : cues) {
                editor->AddEvent(CL::Osc(tick += beat, song + ".osc." + std::to_string(++n),
                                         CL::OscProperties(cue.text, cue.networkId)));
            }
            player.SaveChangelog(false);
            path = player.GetChangelogFilename();
            player.Shutdown();
        }
        CL::ChangeLog log(path);
        log.GetNetworks() = destinations;
        log.SetVersion(version);
        for (const auto& entry : fs::directory_iterator(ShowFolder())) {
            if (entry.path().extension() == ".logdata") fs::remove(entry.path());
        }
        log.Save(ShowFolder());
        cueCount = cues.size();
    }

    QObject* OpenManager() {
        QMetaObject::invokeMethod(controller->GetMenuController(), "oscManagerClicked");
        qt::OscManagerController* manager = controller->GetOscManager();
        EXPECT_NE(manager, nullptr);
        return manager ? manager->GetQmlObject() : nullptr;
    }
    // The OSC cue tool's window, opened as the operator does: by the edit
    // bar's button.
    QObject* OpenOscTool() {
        auto* main = qobject_cast<QQuickWindow*>(window);
        QQuickItem* osc = ItemIn(window, "oscButton");
        if (main == nullptr || osc == nullptr) {
            ADD_FAILURE() << "the edit bar's OSC button is missing";
            return nullptr;
        }
        QTest::mouseClick(main, Qt::LeftButton, Qt::NoModifier,
                          osc->mapToScene(QPointF(osc->width() / 2, osc->height() / 2)).toPoint());
        qt::EditToolController* tool = controller->GetEditTool('S');
        return tool ? tool->GetQmlObject() : nullptr;
    }
    static DualRoledListModel* Model(QObject* manager) {
        return qvariant_cast<DualRoledListModel*>(manager->property("networkModel"));
    }
    static std::vector<Row> Rows(QObject* manager) {
        std::vector<Row> rows;
        DualRoledListModel* model = Model(manager);
        for (int row = 0; model && row < model->rowCount(); ++row) {
            rows.push_back({model->dataStr(row, "name").toString().toStdString(),
                            model->dataStr(row, "networkId").toString().toStdString(),
                            model->dataStr(row, "port").toInt()});
        }
        return rows;
    }
    static int RowOf(QObject* manager, const char* name) {
        DualRoledListModel* model = Model(manager);
        for (int row = 0; model && row < model->rowCount(); ++row) {
            if (model->dataStr(row, "name").toString() == QLatin1String(name)) return row;
        }
        return -1;
    }

    // Edit in the OSC Manager: the destination's port becomes `port`.
    static void PointAt(QObject* manager, const char* name, quint16 port) {
        const int row = RowOf(manager, name);
        ASSERT_GE(row, 0) << name;
        auto* destination = qvariant_cast<QObject*>(manager->property("networkEditWindow"));
        ASSERT_NE(destination, nullptr);
        ItemIn(manager, "networkList")->setProperty("currentIndex", row);
        QMetaObject::invokeMethod(ItemIn(manager, "editButton"), "clicked");
        ASSERT_TRUE(destination->property("visible").toBool());
        destination->setProperty("portText", QString::number(port));
        QMetaObject::invokeMethod(ItemIn(destination, "okButton"), "clicked");
        ASSERT_FALSE(destination->property("visible").toBool()) << name;
    }

    // The defaults made to stand for what they name: "QLab" at the test's
    // receiver, "Kestrun" at this program's own listening port. A cue that
    // reaches either arrives somewhere the test sees.
    void PointTheDefaultsAtTheTest() {
        QObject* manager = OpenManager();
        ASSERT_NE(manager, nullptr);
        PointAt(manager, "QLab", qlab.Port());
        PointAt(manager, "Kestrun", oscPort);
        QMetaObject::invokeMethod(ItemIn(manager, "okButton"), "clicked");
        ASSERT_FALSE(manager->property("visible").toBool());
        DismissMessages();
    }

    // Plays from the first song's start until a beat after the last cue or
    // until the show stops; what reached the "QLab" receiver.
    std::vector<QByteArray> PlayPastTheCues() {
        Emit(window, "play");
        EXPECT_TRUE(Player().GetIsPlaying());
        const unsigned int past = songStart + static_cast<unsigned int>(cueCount + 1) * beat;
        for (int i = 0; i < 400 && Player().GetIsPlaying() && Player().GetTickIndex() < past; ++i) {
            engine.Step(Player(), 4);
            Process(std::chrono::milliseconds(5));
        }
        EXPECT_TRUE(!Player().GetIsPlaying() || Player().GetTickIndex() >= past);
        // A moment for a command to this program to take effect.
        return qlab.Receive(std::chrono::milliseconds(400));
    }

    bool MessageShown() const {
        auto* dialog = controller->GetMessageDialog();
        return dialog && dialog->GetQmlObject() && dialog->GetQmlObject()->property("visible").toBool();
    }

    CueReceiver qlab;
    unsigned int songStart = 0;
    unsigned int beat = 480;
    std::size_t cueCount = 0;
};

const CL::NetworkPath kLegacyPeer("This Device", "NETWORK1", "127.0.0.1", CL::NetworkMode::udp, 55037);

struct LoadCase {
    const char* name;
    std::vector<StoredCue> cues;
    CL::NetworkPathVectorT destinations;
    cmn::ZARNVersion version;
    std::vector<Row> rows;  // the OSC Manager's list after the load
    std::vector<const char*> named;  // in the load's message; none: no message
    bool stopsTheShow;  // the "/zarn/stop" cue reaches this program
};

void PrintTo(const LoadCase& c, std::ostream* out) { *out << c.name; }

class DefaultsAtLoad : public DefaultDestinations, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(DefaultsAtLoad, TakeNoIdThatACueHolds) {
    const LoadCase& c = GetParam();
    WriteChangeLog(c.cues, c.destinations, c.version);
    ASSERT_TRUE(qlab.bound);
    OpenListening();
    if (c.named.empty()) {
        EXPECT_FALSE(MessageShown()) << MessageTitle().toStdString() << ": " << MessageText().toStdString();
    } else {
        EXPECT_EQ(MessageTitle(), "OSC Cues Not Sent");
        for (const char* part : c.named) {
            EXPECT_TRUE(MessageText().contains(QString::fromUtf8(part))) << part << " in " << MessageText().toStdString();
        }
    }
    DismissMessages();
    QObject* manager = OpenManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(Rows(manager), c.rows);
    manager->setProperty("visible", false);

    PointTheDefaultsAtTheTest();
    testing::internal::CaptureStderr();
    const std::vector<QByteArray> atQLab = PlayPastTheCues();
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(atQLab.empty()) << atQLab.size() << " datagrams reached \"QLab\"";
    EXPECT_EQ(!Player().GetIsPlaying(), c.stopsTheShow);
    // A cue that goes nowhere is named when it is reached.
    if (!c.named.empty()) {
        EXPECT_NE(errors.find(std::string("OSC cue \"") + kStop + "\""), std::string::npos) << errors;
        EXPECT_NE(errors.find("\"NETWORK1\" is not among the show's destinations"), std::string::npos) << errors;
    }
}

// Cues on the ids the defaults have in a fresh log: their destinations were
// deleted, so the defaults take other ids and the cues go nowhere.
const char kMissing[] = "its destination is missing: it was deleted, or the change-log file was edited by hand";

INSTANTIATE_TEST_SUITE_P(
    Logs, DefaultsAtLoad,
    ::testing::Values(
        LoadCase{"NoDestinationAndCuesOnTheDefaultIds",
                 {{"NETWORK1", kStop}, {"NETWORK2", kQLabGo}},
                 {},
                 {1, 1},
                 {{"QLab", "NETWORK0", 53000}, {"Kestrun", "NETWORK3", 55037}},
                 {kStop, kQLabGo, kMissing, "(destination id \"NETWORK1\")", "(destination id \"NETWORK2\")"},
                 false},
        LoadCase{"FreshLog", {}, {}, {1, 1}, {{"QLab", "NETWORK2", 53000}, {"Kestrun", "NETWORK1", 55037}}, {}, false},
        // Its cues meant this program, where "Kestrun" is: they still do.
        LoadCase{"LegacyLog",
                 {{"NETWORK1", kStop}},
                 {kLegacyPeer},
                 {0, 0},
                 {{"QLab", "NETWORK2", 53000}, {"Kestrun", "NETWORK1", 55037}},
                 {},
                 true}),
    [](const auto& info) { return std::string(info.param.name); });

// The operator deletes both destinations the cues use, saves and starts
// again: the cues stay without a destination, the show plays on past them.
TEST_F(DefaultDestinations, DeletedDestinationsStayDeletedAfterSaveAndRestart) {
    WriteChangeLog({{"NETWORK1", kStop}, {"NETWORK2", kQLabGo}},
                   {{"QLab", "NETWORK2", "127.0.0.1", CL::NetworkMode::udp, 53000},
                    {"Kestrun", "NETWORK1", "127.0.0.1", CL::NetworkMode::udp, 55037}},
                   {1, 1});
    OpenListening();
    EXPECT_FALSE(MessageShown()) << MessageText().toStdString();
    QObject* manager = OpenManager();
    ASSERT_NE(manager, nullptr);
    for (const char* name : {"QLab", "Kestrun"}) {
        ItemIn(manager, "networkList")->setProperty("currentIndex", RowOf(manager, name));
        QMetaObject::invokeMethod(ItemIn(manager, "deleteButton"), "clicked");
    }
    ASSERT_TRUE(Rows(manager).empty());
    ASSERT_NO_FATAL_FAILURE(OkAndDeleteAnyway(manager));
    EXPECT_EQ(MessageTitle(), "OSC Cues Not Sent");
    DismissMessages();

    WindowEditSteps steps(window, controller);
    steps.PressKey(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(WaitUntil([&] { return !controller->HasUnsavedChanges(); }));
    controller.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    Open();
    ASSERT_NE(controller->GetOscServer(), nullptr);
    EXPECT_EQ(MessageTitle(), "OSC Cues Not Sent");
    for (const char* part : {kStop, kQLabGo, kMissing}) {
        EXPECT_TRUE(MessageText().contains(QString::fromUtf8(part))) << part << " in " << MessageText().toStdString();
    }
    DismissMessages();
    manager = OpenManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(Rows(manager), (std::vector<Row>{{"QLab", "NETWORK0", 53000}, {"Kestrun", "NETWORK3", 55037}}));
    manager->setProperty("visible", false);
    PointTheDefaultsAtTheTest();
    EXPECT_TRUE(PlayPastTheCues().empty());
    EXPECT_TRUE(Player().GetIsPlaying());
}

// The texts of the visible items named `name` in a window, top to bottom.
// List rows are items of the window without being its QObject children.
void CollectTexts(QQuickItem* item, const QString& name, std::vector<std::pair<qreal, std::string>>& found) {
    if (!item->isVisible()) return;
    if (item->objectName() == name) {
        found.emplace_back(item->mapToScene(QPointF(0, 0)).y(), item->property("text").toString().toStdString());
    }
    for (QQuickItem* child : item->childItems()) CollectTexts(child, name, found);
}

std::vector<std::string> TextsIn(QObject* window, const char* name) {
    auto* quick = qobject_cast<QQuickWindow*>(window);
    if (!quick) return {};
    std::vector<std::pair<qreal, std::string>> found;
    CollectTexts(quick->contentItem(), QString::fromLatin1(name), found);
    std::sort(found.begin(), found.end());
    std::vector<std::string> texts;
    for (const auto& [y, text] : found) texts.push_back(text);
    return texts;
}

// Destinations of one name, as a hand-edited file or an older program may
// hold them: the log loads with them as they are, and where names are
// shared the windows add the address and port (and where those are shared
// too, the id), so that a cue never goes to the wrong one by mistake.
TEST_F(DefaultDestinations, DestinationsOfOneNameLoadUnchangedAndAreToldApart) {
    WriteChangeLog({},
                   {{"QLab", "NETWORK2", "127.0.0.1", CL::NetworkMode::udp, 53000},
                    {"Kestrun", "NETWORK1", "127.0.0.1", CL::NetworkMode::udp, 55037},
                    {"QLab", "NETWORK3", "127.0.0.1", CL::NetworkMode::udp, 8000},
                    {"qlab ", "NETWORK4", "127.0.0.1", CL::NetworkMode::udp, 53000}},
                   {1, 1});
    OpenListening();
    EXPECT_FALSE(MessageShown()) << MessageText().toStdString();
    QObject* manager = OpenManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(Rows(manager), (std::vector<Row>{{"QLab", "NETWORK2", 53000},
                                               {"Kestrun", "NETWORK1", 55037},
                                               {"QLab", "NETWORK3", 8000},
                                               {"qlab ", "NETWORK4", 53000}}));
    Process(std::chrono::milliseconds(50));
    EXPECT_EQ(TextsIn(manager, "firstColumn"), (std::vector<std::string>{"QLab", "Kestrun", "QLab", "qlab "}));
    EXPECT_EQ(TextsIn(manager, "secondColumn"), (std::vector<std::string>{"127.0.0.1:53000, UDP", "127.0.0.1:55037, UDP",
                                                                          "127.0.0.1:8000, UDP", "127.0.0.1:53000, UDP"}));
    manager->setProperty("visible", false);

    // The edit bar's OSC button, and the chooser's list opened.
    QObject* toolWindow = OpenOscTool();
    ASSERT_NE(toolWindow, nullptr);
    QObject* chooser = toolWindow->findChild<QObject*>(QStringLiteral("networkInput"));
    ASSERT_NE(chooser, nullptr);
    const std::string qlab = "QLab (127.0.0.1:53000, id NETWORK2)";
    EXPECT_EQ(qvariant_cast<QObject*>(chooser->property("mainLabel"))->property("text").toString().toStdString(),
              qlab);
    QMetaObject::invokeMethod(qvariant_cast<QObject*>(chooser->property("choices")), "open");
    Process(std::chrono::milliseconds(100));
    EXPECT_EQ(TextsIn(toolWindow, "rowText"), (std::vector<std::string>{qlab, "Kestrun", "QLab (127.0.0.1:8000)",
                                                                         "qlab (127.0.0.1:53000, id NETWORK4)"}));
}

// A destination without a name, as an older file may hold one: the log
// loads with it as it is and the manager's OK keeps it, while the cue tool's
// chooser shows its address and port in place of the blank, never a row that
// reads like "no destination".
TEST_F(DefaultDestinations, ADestinationWithoutANameLoadsUnchangedAndTheChooserShowsItsAddress) {
    const CL::NetworkPathVectorT stored{{"", "NETWORK2", "127.0.0.1", CL::NetworkMode::udp, 53000},
                                        {"Kestrun", "NETWORK1", "127.0.0.1", CL::NetworkMode::udp, 55037},
                                        {"   ", "NETWORK3", "10.0.0.4", CL::NetworkMode::udp, 7001}};
    WriteChangeLog({{"NETWORK2", kQLabGo}}, stored, {1, 1});
    OpenListening();
    EXPECT_FALSE(MessageShown()) << MessageText().toStdString();
    QObject* manager = OpenManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(Rows(manager), (std::vector<Row>{{"", "NETWORK2", 53000}, {"Kestrun", "NETWORK1", 55037},
                                               {"   ", "NETWORK3", 7001}}));
    QMetaObject::invokeMethod(ItemIn(manager, "okButton"), "clicked");
    ASSERT_FALSE(manager->property("visible").toBool());
    EXPECT_EQ(Player().GetChangeLogEditor()->GetNetworks(), stored);
    DismissMessages();

    QObject* toolWindow = OpenOscTool();
    ASSERT_NE(toolWindow, nullptr);
    QObject* chooser = toolWindow->findChild<QObject*>(QStringLiteral("networkInput"));
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(qvariant_cast<QObject*>(chooser->property("mainLabel"))->property("text").toString().toStdString(),
              "127.0.0.1:53000");
    QMetaObject::invokeMethod(qvariant_cast<QObject*>(chooser->property("choices")), "open");
    Process(std::chrono::milliseconds(100));
    EXPECT_EQ(TextsIn(toolWindow, "rowText"),
              (std::vector<std::string>{"127.0.0.1:53000", "Kestrun", "10.0.0.4:7001"}));
}

// A cue whose destination the operator deleted, opened again through the
// Event List's Edit and confirmed with Return.
struct ReopenCase {
    const char* name;
    bool moveOneBeat;      // the next beat is chosen first
    const char* choose;    // a destination chosen in the window; none: nullptr
    const char* storedId;  // the cue's id after Return
    bool reachesLights;    // the "/zarn/stop" reaches the "Lights" receiver
};

void PrintTo(const ReopenCase& c, std::ostream* out) { *out << c.name; }

class ReopenedCue : public DefaultDestinations, public ::testing::WithParamInterface<ReopenCase> {
protected:
    // The stored cue of the first song, as the change log holds it.
    std::pair<unsigned int, std::string> Cue() {
        for (const qt::ShowOscCue& found : qt::ShowOscCues(Player())) {
            return {found.cue->abs_time(), found.cue->osc_properties().NetworkId()};
        }
        return {0, "(no cue)"};
    }
};

TEST_P(ReopenedCue, KeepsItsDeletedDestinationUnlessOneIsChosen) {
    const ReopenCase& c = GetParam();
    // "Kestrun" is this program's own port: a cue made a command to this
    // program stops the show. "Lights" is the test's receiver.
    WriteChangeLog({{"NETWORK2", kStop}},
                   {{"QLab", "NETWORK2", "127.0.0.1", CL::NetworkMode::udp, 53000},
                    {"Kestrun", "NETWORK1", "127.0.0.1", CL::NetworkMode::udp, oscPort},
                    {"Lights", "NETWORK3", "127.0.0.1", CL::NetworkMode::udp, qlab.Port()}},
                   {1, 1});
    ASSERT_TRUE(qlab.bound);
    OpenListening();
    DismissMessages();
    const auto [placed, placedId] = Cue();
    ASSERT_EQ(placedId, "NETWORK2");

    QObject* manager = OpenManager();
    ASSERT_NE(manager, nullptr);
    ItemIn(manager, "networkList")->setProperty("currentIndex", RowOf(manager, "QLab"));
    QMetaObject::invokeMethod(ItemIn(manager, "deleteButton"), "clicked");
    ASSERT_NO_FATAL_FAILURE(OkAndDeleteAnyway(manager));
    EXPECT_EQ(MessageTitle(), "OSC Cues Not Sent");
    DismissMessages();

    WindowEditSteps steps(window, controller);
    const int row = steps.EventRow(QStringLiteral("OSC"));
    ASSERT_GE(row, 0);
    steps.SelectEventRow(row);
    steps.ClickBar("editButtonControl");
    qt::EditToolController* tool = controller->GetEditTool('S');
    ASSERT_NE(tool, nullptr);
    auto* toolWindow = qobject_cast<QQuickWindow*>(tool->GetQmlObject());
    ASSERT_NE(toolWindow, nullptr);
    ASSERT_TRUE(toolWindow->isVisible());
    EXPECT_EQ(toolWindow->property("networkCurrentIndex").toInt(), -1);
    // Said in words, the id only as a detail, and inside the window.
    QQuickItem* note = ItemIn(toolWindow, "networkProblemText");
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    const QString said = note->property("text").toString();
    EXPECT_TRUE(said.startsWith("This cue's destination is missing: it was deleted")) << said.toStdString();
    EXPECT_TRUE(said.contains("(destination id \"NETWORK2\")")) << said.toStdString();
    QQuickItem* ok = ItemIn(toolWindow, "okButton");
    ASSERT_NE(ok, nullptr);
    EXPECT_LE(note->mapToScene(QPointF(0, note->height())).y(), ok->mapToScene(QPointF(0, 0)).y());
    EXPECT_LE(ok->mapToScene(QPointF(0, ok->height())).y(), toolWindow->height());

    if (c.moveOneBeat) {
        QObject* beat = toolWindow->findChild<QObject*>(QStringLiteral("inBeatInput"));
        ASSERT_NE(beat, nullptr);
        beat->setProperty("currentIndex", beat->property("currentIndex").toInt() + 1);
    }
    if (c.choose) {
        auto* model = qvariant_cast<DualRoledListModel*>(toolWindow->property("networkModel"));
        ASSERT_NE(model, nullptr);
        int chosen = -1;
        for (int r = 0; r < model->rowCount(); ++r) {
            if (model->dataStr(r, "label").toString() == QLatin1String(c.choose)) chosen = r;
        }
        ASSERT_GE(chosen, 0) << c.choose;
        toolWindow->findChild<QObject*>(QStringLiteral("networkInput"))->setProperty("currentIndex", chosen);
        EXPECT_EQ(note->property("opacity").toDouble(), 0.0) << "the note stays up after a choice";
    }
    toolWindow->requestActivate();
    ASSERT_TRUE(WaitUntil([&] { return QGuiApplication::focusWindow() == toolWindow; }, std::chrono::seconds(5)));
    QTest::keyClick(toolWindow, Qt::Key_Return);
    ASSERT_EQ(controller->GetEditTool('S'), nullptr) << "Return did not close the window";
    DrainBus();

    const auto [moved, storedId] = Cue();
    EXPECT_EQ(storedId, c.storedId);
    EXPECT_EQ(moved > placed, c.moveOneBeat);
    if (c.moveOneBeat) {
        // Undo and Redo of the edit, as many steps as it took: the id never
        // changes on the way.
        int undone = 0;
        for (; undone < 3 && Cue().first != placed; ++undone) {
            steps.ClickBar("undoButtonControl");
            EXPECT_EQ(Cue().second, "NETWORK2") << "after undo " << undone + 1;
        }
        EXPECT_EQ(Cue().first, placed);
        for (int i = 0; i < undone; ++i) {
            steps.ClickBar("redoButtonControl");
            EXPECT_EQ(Cue().second, "NETWORK2") << "after redo " << i + 1;
        }
        EXPECT_EQ(Cue().first, moved);
        // Play a beat past where the cue lies now.
        cueCount = 2;
    }

    testing::internal::CaptureStderr();
    const std::vector<QByteArray> atLights = PlayPastTheCues();
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(atLights.size(), c.reachesLights ? 1u : 0u);
    EXPECT_TRUE(Player().GetIsPlaying()) << "the cue reached this program and stopped the show";
    if (!c.reachesLights) {
        EXPECT_NE(errors.find("\"NETWORK2\" is not among the show's destinations"), std::string::npos) << errors;
    }
}

INSTANTIATE_TEST_SUITE_P(Edits, ReopenedCue,
                         ::testing::Values(ReopenCase{"Unchanged", false, nullptr, "NETWORK2", false},
                                           ReopenCase{"MovedOneBeat", true, nullptr, "NETWORK2", false},
                                           ReopenCase{"DestinationChosen", false, "Lights", "NETWORK3", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// "Kestrun" is this program's own listening port: a cue placed there with
// the OSC cue tool is a command cue, which acts for the song it belongs to.
// A "/zarn/nextsong" on the first song's last bar line, played to the end,
// leaves the show on the second song, as one without a destination does.
class CueToThisProgram : public DefaultDestinations {
protected:
    // The OSC cue tool opened at the playhead by the edit bar's button, the
    // text typed, `destination` chosen and OK pressed.
    void PlaceCue(const QString& text, const char* destination) {
        QObject* toolWindow = OpenOscTool();
        ASSERT_NE(toolWindow, nullptr);
        Settle();
        toolWindow->setProperty("strValue", text);
        auto* model = qvariant_cast<DualRoledListModel*>(toolWindow->property("networkModel"));
        ASSERT_NE(model, nullptr);
        int chosen = -1;
        for (int r = 0; r < model->rowCount(); ++r) {
            if (model->dataStr(r, "label").toString() == QLatin1String(destination)) chosen = r;
        }
        ASSERT_GE(chosen, 0) << destination;
        toolWindow->findChild<QObject*>(QStringLiteral("networkInput"))->setProperty("currentIndex", chosen);
        QMetaObject::invokeMethod(ItemIn(toolWindow, "okButton"), "clicked");
        ASSERT_EQ(controller->GetEditTool('S'), nullptr) << "OK did not close the tool";
        ASSERT_TRUE(DrainBus());
    }
    void Settle() { Process(std::chrono::milliseconds(50)); }
};

TEST_F(CueToThisProgram, ANextSongOnKestrunAtTheLastBarLineTakesNoSongAfterTheNext) {
    WriteChangeLog({}, {}, {1, 1});
    OpenListening();
    DismissMessages();
    PointTheDefaultsAtTheTest();
    std::vector<std::string> songs;
    for (const auto& [number, name] : Player().GetSongNamesBySongNumber()) songs.push_back(number);
    ASSERT_GE(songs.size(), 3U);
    const unsigned int end = Player().GetSongLength(songs[0]);

    // The playhead on the last bar line; the tool opens there. The volume
    // cue is placed first, so it lies below the other and goes out after
    // it: once it has acted, so has the command under test.
    Player().Seek(end);
    ASSERT_TRUE(DrainBus());
    ASSERT_NO_FATAL_FAILURE(PlaceCue("/zarn/volume -6", "Kestrun"));
    ASSERT_NO_FATAL_FAILURE(PlaceCue("/zarn/nextsong", "Kestrun"));
    std::vector<std::pair<unsigned int, std::string>> placed;
    for (const qt::ShowOscCue& found : qt::ShowOscCues(Player())) {
        placed.emplace_back(found.cue->abs_time(), found.cue->osc_properties().Message());
    }
    ASSERT_EQ(placed, (std::vector<std::pair<unsigned int, std::string>>{{end, "/zarn/nextsong"},
                                                                         {end, "/zarn/volume -6"}}));

    std::vector<std::string> loaded;
    QObject::connect(controller.get(), &qt::MusicalMainController::SongLoaded, controller.get(),
                     [&loaded](const QString& number) { loaded.push_back(number.toStdString()); });
    Player().Seek(end - 3 * beat);
    ASSERT_TRUE(DrainBus());
    Emit(window, "play");
    const auto volumeSet = [this] { return std::abs(Player().GetVolume() - 0.501) <= 0.01; };
    for (int i = 0; i < 400 && !volumeSet(); ++i) {
        engine.Step(Player(), 4);
        Process(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(WaitUntil(volumeSet)) << "the commands never arrived (volume " << Player().GetVolume() << ")";
    ASSERT_TRUE(DrainBus());
    EXPECT_EQ(loaded, std::vector<std::string>{songs[1]}) << "the songs the window took after the end";
    EXPECT_EQ(Player().GetCurrentSongNumber(), songs[1]);
    EXPECT_FALSE(Player().GetIsPlaying());
}

}  // namespace
}  // namespace zarn::test
