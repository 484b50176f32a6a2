// The program as a user starts it on the backup machine, with
// `--backup-of HOST:PORT` and the shared key stored by its Main and Backup
// window, follows a console player that plays the show as the main.
#include <gtest/gtest.h>

#include <QProcess>
#include <chrono>
#include <string>

#include "musical_ui/Sources/sync_settings.h"
#include "musical_ui/tests/main_backup/main_backup_fixture.h"
#include "tests/support/offscreen_program_home.h"

namespace zarn::test {
namespace {

class BackupOfProgram : public ::testing::Test, public OffscreenProgramHome {
protected:
    BackupOfProgram() { EnsureGuiApplication(); }

    TestProcess main;
    TestProcess program;
};

TEST_F(BackupOfProgram, TheProgramStartedAsBackupOfAConsoleMainFollowsIt) {
    QProcess setup;
    setup.setProcessEnvironment(Environment());
    setup.start(QString::fromLatin1(SETUP_DEMO_SHOW_PATH), {});
    ASSERT_TRUE(setup.waitForFinished(60000));
    ASSERT_EQ(setup.exitCode(), 0) << setup.readAllStandardError().toStdString();
    // Tests run side by side: the program listens for no OSC.
    osc::OscSettings(false, 55037).Write((DataFolder() / "osc_settings.zarn").string());
    // The file says main: the command line makes this run the backup.
    SyncSettings stored;
    stored.key = "pit-left-2c9e";
    stored.listenPort = 0;
    stored.Write((DataFolder() / "sync_settings.zarn").string());
    const std::string keyFile = home.write("main.key", stored.key + "\n");

    const quint16 port = FreeUdpPort();
    ASSERT_NE(port, 0);
    ASSERT_NO_FATAL_FAILURE(main.Start(QStringLiteral(KESTRUN_PLAY_PATH),
                                       ConsoleArguments(ShowFolder().string(), home.file("main-data"), keyFile,
                                                        {"--sync-port", std::to_string(port)})));
    ASSERT_NO_FATAL_FAILURE(program.Start(QStringLiteral(KESTRUN2_PATH),
                                          {"--backup-of", QStringLiteral("127.0.0.1:%1").arg(port)}, Environment()));

    EXPECT_TRUE(WaitUntil([&] { return program.Output().contains(QRegularExpression("link on port \\d+ as the backup")); },
                          std::chrono::seconds(60)))
        << program.Output().toStdString();
    EXPECT_TRUE(WaitUntil([&] { return main.Output().contains("sync status: MAIN: backup in step ("); },
                          std::chrono::seconds(60)))
        << main.Output().toStdString() << "\nprogram:\n" << program.Output().toStdString();
    EXPECT_FALSE(program.Output().contains(QString::fromStdString(stored.key))) << "the key was logged";
}

}  // namespace
}  // namespace zarn::test
