// The destinations a change log without any gets at load, and the cues of
// destinations the operator deleted: they stay without one after Save and a
// restart, in the real window on the real engine.
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QUdpSocket>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "core/Sources/changelog/change_log.h"
#include "core/Sources/changelog/editor.h"
#include "core/Sources/changelog/osc.h"
#include "musical_ui/controllers/Sources/dual_roled_list_model.h"
#include "musical_ui/controllers/Sources/osc_manager_controller.h"
#include "musical_ui/controllers/Sources/responsive_menu_controller.h"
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

}  // namespace
}  // namespace zarn::test
