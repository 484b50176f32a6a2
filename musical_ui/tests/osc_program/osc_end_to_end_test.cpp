// The program as a user runs it, controlled and heard by liblo's own tools:
// oscsend plays song 3 of the demo show, oscdump receives the song's cue;
// oscsend releases a vamp of a show that kestrun_make_show made.
#include <gtest/gtest.h>

#include <signal.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "core/Sources/changelog/caesura.h"
#include "core/Sources/changelog/editor.h"
#include "core/Sources/changelog/osc.h"
#include "core/Sources/changelog/vamp.h"
#include "musical_ui/tests/main_window/test_engine.h"
#include "musical_ui/tests/osc_program/made_show.h"
#include "musical_ui/tests/osc_program/osc_fixture.h"
#include "tests/support/offscreen_program_home.h"
#include "zarn_osc/Sources/osc_settings.h"

namespace zarn::test {
namespace {

namespace fs = std::filesystem;

class OscEndToEnd : public ::testing::Test, public OffscreenProgramHome {
protected:
    OscEndToEnd() { EnsureGuiApplication(); }
    ~OscEndToEnd() override {
        for (QProcess* process : {&program, &dump}) {
            if (process->state() != QProcess::NotRunning) {
                ::kill(static_cast<pid_t>(process->processId()), SIGTERM);
                if (!process->waitForFinished(10000)) process->kill();
            }
        }
    }

    // NETWORK2 goes to the dump's port; song 3 and song 1 each get a cue one
    // beat after their start. Saved as a new change-log version, which the
    // program loads as the newest.
    void AddCues(quint16 dumpPort) {
        TestEngine engine;
        Ke2AudioInterface player(ShowFolder().string(), DataFolder().string(), nullptr, engine.Environment());
        CL::Editor* editor = player.GetChangeLogEditor();
        ASSERT_NE(editor, nullptr);
        CL::NetworkPathVectorT networks = editor->GetNetworks();
        bool pointed = false;
        for (CL::NetworkPath& path : networks) {
            if (path.NetworkId() != "NETWORK2") continue;
            path.IpAddress("127.0.0.1");
            path.Port(dumpPort);
            pointed = true;
        }
        if (!pointed) networks.emplace_back("Dump", "NETWORK2", "127.0.0.1", CL::NetworkMode::udp, dumpPort);
        editor->UpdateNetworks(networks);
        const unsigned int beat = editor->GetTicksPerQuarterNote();
        for (const auto& [song, text] : {std::pair<std::string, std::string>{"3", "/e2e/cue 3 \"song three\""},
                                         std::pair<std::string, std::string>{"1", "/e2e/cue 1"}}) {
            editor->SelectSongLogForEditing(song);
            editor->AddEvent(CL::Osc(player.GetSongStartTickIndex(song) + beat, song + ".osc.1",
                                     CL::OscProperties(text, "NETWORK2")));
        }
        player.SaveChangelog(false);
        player.Shutdown();
    }

    // True once a socket on this machine is bound to the UDP port (Linux:
    // /proc/net/udp and udp6 list each bound socket's local address and port
    // in hexadecimal); false when the time is up.
    static bool WaitUntilUdpPortBound(quint16 port, std::chrono::seconds limit) {
        const std::string suffix = ":" + QStringLiteral("%1").arg(port, 4, 16, QLatin1Char('0')).toUpper().toStdString();
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            for (const char* table : {"/proc/net/udp", "/proc/net/udp6"}) {
                std::ifstream in(table);
                std::string line;
                std::getline(in, line);  // the heading
                while (std::getline(in, line)) {
                    std::istringstream fields(line);
                    std::string slot;
                    std::string local;
                    fields >> slot >> local;
                    if (local.size() > suffix.size() && local.ends_with(suffix)) return true;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    // Reads the program's standard output until the line appears.
    bool WaitForOutput(QProcess& process, const QString& line, std::chrono::seconds limit, QString& seen) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            process.waitForReadyRead(200);
            seen += QString::fromUtf8(process.readAllStandardOutput());
            if (seen.contains(line)) return true;
            if (process.state() == QProcess::NotRunning) return false;
        }
        return false;
    }

    // Starts oscdump on `dumpPort` and waits until it listens (a cue goes out
    // once; a dump not listening yet would miss it), starts the program, whose
    // OSC settings listen on `listenPort`, and once it has opened that port
    // sends it `address` with oscsend. `output`: what the program printed.
    void DumpStartAndSend(quint16 listenPort, quint16 dumpPort, const QString& address, QString& output) {
        dump.start(QStandardPaths::findExecutable("oscdump"), {"-L", QString::number(dumpPort)});
        ASSERT_TRUE(dump.waitForStarted());
        ASSERT_TRUE(WaitUntilUdpPortBound(dumpPort, std::chrono::seconds(30))) << dump.readAll().toStdString();
        program.setProcessEnvironment(Environment());
        program.start(QString::fromLatin1(KESTRUN2_PATH), {});
        ASSERT_TRUE(program.waitForStarted());
        ASSERT_TRUE(WaitForOutput(program, "****Opening port " + QString::number(listenPort),
                                  std::chrono::seconds(60), output))
            << output.toStdString() << program.readAllStandardError().toStdString();
        QProcess send;
        send.start(QStandardPaths::findExecutable("oscsend"), {"127.0.0.1", QString::number(listenPort), address});
        ASSERT_TRUE(send.waitForFinished(10000));
        EXPECT_EQ(send.exitCode(), 0) << send.readAllStandardError().toStdString();
    }

    QProcess program;
    QProcess dump;
};

TEST_F(OscEndToEnd, OscsendPlaysSongThreeAndOscdumpHearsOnlyItsCue) {
    const QString oscsend = QStandardPaths::findExecutable("oscsend");
    const QString oscdump = QStandardPaths::findExecutable("oscdump");
    ASSERT_FALSE(oscsend.isEmpty()) << "liblo-tools is missing";
    ASSERT_FALSE(oscdump.isEmpty()) << "liblo-tools is missing";

    QProcess setup;
    setup.setProcessEnvironment(Environment());
    setup.start(QString::fromLatin1(SETUP_DEMO_SHOW_PATH), {});
    ASSERT_TRUE(setup.waitForFinished(60000));
    ASSERT_EQ(setup.exitCode(), 0) << setup.readAllStandardError().toStdString();

    const quint16 listenPort = FreeUdpPort();
    const quint16 dumpPort = FreeUdpPort();
    ASSERT_NE(listenPort, dumpPort);
    AddCues(dumpPort);
    osc::OscSettings(true, listenPort).Write((DataFolder() / "osc_settings.zarn").string());

    QString output;
    ASSERT_NO_FATAL_FAILURE(DumpStartAndSend(listenPort, dumpPort, "/zarn/show/demo_show/song/3/play", output));

    QString dumped;
    const bool heard = WaitForOutput(dump, "/e2e/cue is 3 \"song three\"", std::chrono::seconds(20), dumped);
    EXPECT_TRUE(heard) << dumped.toStdString() << "\nprogram: " << output.toStdString()
                       << program.readAllStandardError().toStdString();
    // A moment more for anything that should not come.
    dump.waitForReadyRead(500);
    dumped += QString::fromUtf8(dump.readAllStandardOutput());
    const QStringList lines = dumped.split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines.filter("/e2e/cue is 3 \"song three\"").size(), 1) << dumped.toStdString();
    EXPECT_TRUE(lines.filter(QRegularExpression("/e2e/cue i 1$")).isEmpty()) << dumped.toStdString();
}

// A show made from MIDI files, with a vamp over bars 3-4 and a caesura at
// bar 6 of its first song added as the window stores them, and cues to the
// dump at 1|02 and 5|02 (a beat after the vamp's end). Stopped at the top,
// the vamp's GO jumps to its end and plays on in the same song: the cue after
// the vamp arrives, and the one at the top never went out before it.
TEST_F(OscEndToEnd, OscsendGoOfAVampOfAMadeShowJumpsToItsEndAndPlaysOn) {
    const QString oscsend = QStandardPaths::findExecutable("oscsend");
    const QString oscdump = QStandardPaths::findExecutable("oscdump");
    ASSERT_FALSE(oscsend.isEmpty()) << "liblo-tools is missing";
    ASSERT_FALSE(oscdump.isEmpty()) << "liblo-tools is missing";
    ASSERT_NO_FATAL_FAILURE(MakeShowOfThreeSongs(DataFolder().string(), home.path() / "made"));
    const quint16 listenPort = FreeUdpPort();
    const quint16 dumpPort = FreeUdpPort();
    ASSERT_NE(listenPort, dumpPort);
    {
        TestEngine engine;
        Ke2AudioInterface player((DataFolder() / kMadeShowName).string(), DataFolder().string(), nullptr,
                                 engine.Environment());
        CL::Editor* editor = player.GetChangeLogEditor();
        ASSERT_NE(editor, nullptr);
        CL::NetworkPathVectorT networks = editor->GetNetworks();
        networks.emplace_back("Marks", "MARKS", "127.0.0.1", CL::NetworkMode::udp, dumpPort);
        editor->UpdateNetworks(networks);
        editor->SelectSongLogForEditing("1");
        const unsigned int start = player.GetSongStartTickIndex("1");
        const std::string vampId = editor->GetSuggestedEventIdAtTick(start + 2 * kMadeBar, CL::Vamp::evt_code);
        ASSERT_EQ(vampId, "1.vamp.1");
        editor->AddEvent(CL::Vamp(start + 2 * kMadeBar, start + 4 * kMadeBar, vampId, 0));
        const unsigned int caesura = start + 5 * kMadeBar;
        editor->AddEvent(
            CL::Caesura(caesura, editor->GetSuggestedEventIdAtTick(caesura, CL::Caesura::evt_code), 1));
        const unsigned int pastTheVamp = start + 4 * kMadeBar + 480;
        for (const auto& [tick, text] : {std::pair{start + 480, "/made/top"}, std::pair{pastTheVamp, "/made/past"}}) {
            editor->AddEvent(CL::Osc(tick, editor->GetSuggestedEventIdAtTick(tick, CL::Osc::evt_code),
                                     CL::OscProperties(text, "MARKS")));
        }
        player.SaveChangelog(false);
        player.Shutdown();
    }
    osc::OscSettings(true, listenPort).Write((DataFolder() / "osc_settings.zarn").string());

    QString output;
    ASSERT_NO_FATAL_FAILURE(DumpStartAndSend(listenPort, dumpPort, "/zarn/event/1.vamp.1/go", output));

    QString dumped;
    EXPECT_TRUE(WaitForOutput(dump, "/made/past", std::chrono::seconds(30), dumped))
        << "the show did not play on after the vamp: " << dumped.toStdString() << "\nprogram: " << output.toStdString()
        << program.readAllStandardError().toStdString();
    EXPECT_FALSE(dumped.contains("/made/top")) << dumped.toStdString();
}

}  // namespace
}  // namespace zarn::test
