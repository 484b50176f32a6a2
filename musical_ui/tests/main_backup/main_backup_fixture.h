#pragma once
// The real main window on the demo show in real time (the engine's own
// clock, the loopback synthesizer), linked to a console player started as a
// separate process on the same show: the window's Main and Backup settings
// are set in its window, its header read by the names the view declares.
#include <gtest/gtest.h>

#include <signal.h>

#include <QAbstractItemModel>
#include <QColor>
#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QProcess>
#include <QRegularExpression>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Sources/changelog/editor.h"
#include "core/Sources/changelog/osc.h"
#include "current_show/Sources/current_show.h"
#include "demo/Sources/demo_show.h"
#include "engine/Sources/kestrun2/ke2_audio_interface.h"
#include "kestrun2/Sources/kestrun_player_factory.h"
#include "musical_ui/controllers/Sources/main_backup_controller.h"
#include "musical_ui/controllers/Sources/main_backup_link.h"
#include "musical_ui/controllers/Sources/musical_main_controller.h"
#include "musical_ui/tests/main_window/main_window_fixture.h"
#include "musical_ui/tests/main_window/window_edit_steps.h"
#include "musical_ui/tests/osc_program/osc_fixture.h"
#include "tests/support/midi/midi_test_support.h"
#include "tests/support/qt/qt_event_loop.h"
#include "tests/support/quick/qml_test_environment.h"
#include "tests/support/temp_dir.h"
#include "zarn_osc/Sources/osc_settings.h"
#include "zarn_paths/paths.h"

namespace zarn::test {

// A program the test starts, with its output kept; ended by its process id
// when the test ends, however it ends.
class TestProcess {
public:
    ~TestProcess() { End(); }
    void Start(const QString& program, const QStringList& arguments,
               const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        ASSERT_TRUE(process.waitForStarted(10000)) << program.toStdString();
    }
    QString Output() {
        output += QString::fromUtf8(process.readAll());
        return output;
    }
    void End() {
        if (process.state() == QProcess::NotRunning) return;
        ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
        if (!process.waitForFinished(10000)) {
            ::kill(static_cast<pid_t>(process.processId()), SIGKILL);
            process.waitForFinished(10000);
        }
    }

private:
    QProcess process;
    QString output;
};

// The console player's arguments for the show, linked with the key in
// `keyFile`, playing for two minutes in real time.
inline QStringList ConsoleArguments(const std::string& show, const std::string& data, const std::string& keyFile,
                                    const std::vector<std::string>& linkArguments) {
    QStringList arguments{QString::fromStdString(show), "--data", QString::fromStdString(data), "--sink",
                          "loopback", "--realtime", "--seconds", "120", "--sync-key-file",
                          QString::fromStdString(keyFile)};
    for (const std::string& argument : linkArguments) arguments << QString::fromStdString(argument);
    return arguments;
}

// The program's product with players on the loopback synthesizer and the
// real clocks: two machines keep in step in real time.
class RealTimeProduct : public qt::KestrunPlayerFactory {
public:
    std::unique_ptr<Interface> CreatePlayer(const QString& showFolder,
                                            std::shared_ptr<PlayerOscCallback> callback) override {
        auto player = std::make_unique<Ke2AudioInterface>(showFolder.toStdString(), GetDataDirectory().toStdString(),
                                                          std::move(callback), Environment());
        player->ThrowIfThreadExceptions();
        lastPlayer = player.get();
        return player;
    }
    ke2::EngineEnvironment Environment() {
        ke2::EngineEnvironment environment;
        auto* loopback = &*loopback_;
        environment.sink = [loopback] { return loopback->OpenSynth(); };
        environment.devices = [loopback](const std::string&) -> midi_platform::SynthSinkFactory {
            return [loopback] { return loopback->OpenSynth(); };
        };
        environment.listDevices = [] { return std::vector<zarn_audio::OutputDevice>{}; };
        return environment;
    }
    Ke2AudioInterface* lastPlayer = nullptr;

private:
    midi_test::InstalledLoopback loopback_;
};

class MainBackupFixture : public ::testing::Test {
protected:
    static constexpr const char* kKey = "stage-left-7d1f";

    MainBackupFixture() {
        EnsureGuiApplication();
        dataFolder = PrepareDemoShowHome(product, home, qml);
    }
    ~MainBackupFixture() override {
        controller.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        peer.End();
        paths::SetBasePathsForTesting(QString(), QString());
    }

    std::string ShowFolder() const { return (std::filesystem::path(dataFolder) / "Demo Show").string(); }
    std::string SettingsFile() const { return (std::filesystem::path(dataFolder) / "sync_settings.zarn").string(); }

    void Open() {
        controller = std::make_unique<qt::MusicalMainController>(&qml, &product);
        window = controller->GetQmlObject();
        ASSERT_NE(window, nullptr);
        ASSERT_NE(product.lastPlayer, nullptr);
    }

    QObject* Child(QObject* parent, const char* name) const {
        return parent ? parent->findChild<QObject*>(QString::fromLatin1(name)) : nullptr;
    }
    QString Header() const { return window->property("syncStatusText").toString(); }
    bool HeaderShows(const QString& prefix, const QString& suffix = {}) const {
        const QString text = Header();
        return text.startsWith(prefix) && text.endsWith(suffix);
    }

    // The menu's "Main and Backup..." opens the window; the fields are typed
    // and OK is pressed.
    struct Typed {
        int role = 0;  // 0 Main, 1 Backup
        QString host;
        QString mainPort;
        QString listenPort;
        QString key;
    };
    QObject* OpenSettingsWindow() {
        QObject* menu = qvariant_cast<QObject*>(window->property("menu"));
        QObject* entry = Child(menu, "mainBackupAction");
        EXPECT_NE(entry, nullptr);
        if (!entry || !QMetaObject::invokeMethod(entry, "trigger")) return nullptr;
        qt::MainBackupController* settings = controller->GetMainBackupWindow();
        EXPECT_NE(settings, nullptr);
        return settings ? settings->GetQmlObject() : nullptr;
    }
    void SetInWindow(const Typed& typed) {
        QObject* settings = OpenSettingsWindow();
        ASSERT_NE(settings, nullptr);
        ASSERT_TRUE(settings->property("visible").toBool());
        ASSERT_TRUE(settings->setProperty("roleIndex", typed.role));
        ASSERT_TRUE(settings->setProperty("mainHost", typed.host));
        ASSERT_TRUE(settings->setProperty("mainPortText", typed.mainPort));
        ASSERT_TRUE(settings->setProperty("listenPortText", typed.listenPort));
        ASSERT_TRUE(settings->setProperty("keyText", typed.key));
        QObject* ok = Child(settings, "okButton");
        ASSERT_NE(ok, nullptr);
        ASSERT_TRUE(QMetaObject::invokeMethod(ok, "clicked"));
        ASSERT_EQ(settings->property("problem").toString(), QString());
        ASSERT_FALSE(settings->property("visible").toBool());
    }
    void Press(const char* name) {
        QObject* button = Child(window, name);
        ASSERT_NE(button, nullptr) << name;
        ASSERT_TRUE(button->property("visible").toBool()) << name;
        ASSERT_TRUE(QMetaObject::invokeMethod(button, "clicked"));
    }
    static void Emit(QObject* sender, const char* signal) { ASSERT_TRUE(QMetaObject::invokeMethod(sender, signal)); }

    // A text of a row of the event list.
    QString EventText(int row, const QByteArray& roleName) const {
        auto* model = qvariant_cast<QAbstractItemModel*>(window->property("eventListModel"));
        return model ? model->data(model->index(row, 0), model->roleNames().key(roleName)).toString() : QString();
    }
    // The regions the timeline draws in `color` (a transposition's is
    // yellow, #FFFF00, a vamp's #00BFFF).
    std::vector<QQuickItem*> TimeRegions(const QColor& color) const {
        std::vector<QQuickItem*> found;
        const std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
            if (QString::fromLatin1(item->metaObject()->className()).startsWith("TimeRegion") &&
                item->property("baseColor").value<QColor>() == color) {
                found.push_back(item);
            }
            for (QQuickItem* child : item->childItems()) collect(child);
        };
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (auto* quickWindow = qobject_cast<QQuickWindow*>(window)) collect(quickWindow->contentItem());
        return found;
    }

    // A copy of the show whose change log has one edit more, saved as a
    // newer version: another show for the link. Made before the window opens.
    std::string OtherShow() {
        const std::filesystem::path copy = home.path() / "other" / "Demo Show";
        std::filesystem::create_directories(copy.parent_path());
        std::filesystem::copy(ShowFolder(), copy, std::filesystem::copy_options::recursive);
        std::filesystem::create_directories(home.path() / "other-data");
        Ke2AudioInterface player(copy.string(), home.file("other-data"), nullptr, product.Environment());
        CL::Editor* editor = player.GetChangeLogEditor();
        EXPECT_NE(editor, nullptr);
        if (editor) {
            editor->SelectSongLogForEditing("1");
            editor->AddEvent(CL::Osc(player.GetSongStartTickIndex("1") + editor->GetTicksPerQuarterNote(), "1.osc.1",
                                     CL::OscProperties("/other/show", "")));
            player.SaveChangelog(false);
        }
        player.Shutdown();
        return copy.string();
    }

    // The first song's cues "/desk/one" at its bar 4, inside its vamp of two
    // passes, and "/desk/two" at its bar 7, inside its repeat of three, to
    // the destination "DESK" at 127.0.0.1:deskPort, saved as a newer
    // change-log version of the show, which both machines load. Made before
    // the window opens; OSC is switched on, listening on a free port.
    void AddDeskCue(quint16 deskPort) {
        {
            Ke2AudioInterface player(ShowFolder(), dataFolder, nullptr, product.Environment());
            CL::Editor* editor = player.GetChangeLogEditor();
            ASSERT_NE(editor, nullptr);
            CL::NetworkPathVectorT networks = editor->GetNetworks();
            networks.emplace_back("Desk", "DESK", "127.0.0.1", CL::NetworkMode::udp, deskPort);
            editor->UpdateNetworks(networks);
            editor->SelectSongLogForEditing("1");
            editor->AddEvent(
                CL::Osc(editor->GetBarTickIndex("1", "4"), kCueOne, CL::OscProperties("/desk/one", "DESK")));
            editor->AddEvent(
                CL::Osc(editor->GetBarTickIndex("1", "7"), kCueTwo, CL::OscProperties("/desk/two", "DESK")));
            player.SaveChangelog(false);
            player.Shutdown();
        }
        osc::OscSettings(true, FreeUdpPort()).Write((std::filesystem::path(dataFolder) / "osc_settings.zarn").string());
    }
    static constexpr const char* kCueOne = "1.osc.desk1";
    static constexpr const char* kCueTwo = "1.osc.desk2";

    // The console player on the same show (or on `show`), linked with `key`.
    void StartPeer(const std::vector<std::string>& linkArguments, const std::string& key,
                   const std::string& show = {}) {
        const std::string keyFile = home.write("peer.key", key + "\n");
        peer.Start(QStringLiteral(KESTRUN_PLAY_PATH),
                   ConsoleArguments(show.empty() ? ShowFolder() : show, home.file("peer"), keyFile, linkArguments));
    }
    QString PeerOutput() { return peer.Output(); }
    // `--decisions FILE` for the console main: its operator's decisions, a
    // line each ("<seconds> stop", "<seconds> edit-transpose FROM TO N").
    std::vector<std::string> DecisionArguments(const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines) text += line + "\n";
        return {"--decisions", home.write("decisions.txt", text)};
    }
    // The console main with `decisions`, and this window as its backup,
    // following it.
    void FollowAConsoleMain(const std::vector<std::string>& decisions) {
        const quint16 mainPort = FreeUdpPort();
        ASSERT_NE(mainPort, 0);
        std::vector<std::string> arguments{"--sync-port", std::to_string(mainPort)};
        for (std::string& argument : DecisionArguments(decisions)) arguments.push_back(std::move(argument));
        ASSERT_NO_FATAL_FAILURE(StartPeer(arguments, kKey));
        ASSERT_NO_FATAL_FAILURE(Open());
        ASSERT_NO_FATAL_FAILURE(SetInWindow({1, "127.0.0.1", QString::number(mainPort), "0", kKey}));
        ASSERT_TRUE(WaitUntil([&] { return HeaderShows("BACKUP: following main (", " ms)"); }, std::chrono::seconds(30)))
            << Header().toStdString() << "\n" << PeerOutput().toStdString();
    }

    TempDir home;
    RealTimeProduct product;
    std::string dataFolder;
    QQmlApplicationEngine qml;
    std::unique_ptr<qt::MusicalMainController> controller;
    QObject* window = nullptr;
    WindowEditSteps steps{window, controller};
    TestProcess peer;
};

}  // namespace zarn::test
