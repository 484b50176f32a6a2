// The program as a user starts it: a separate process on a data folder of
// its own (XDG_DATA_HOME), offscreen.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;

struct ProgramTest : ::testing::Test {
    fs::path DataFolder() const { return home.path() / "zarn" / "kestrun"; }
    fs::path CrashLog() const { return DataFolder() / "zarn_ke_error_log.txt"; }

    QProcessEnvironment Environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_DATA_HOME", QString::fromStdString(home.path().string()));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("QT_QUICK_BACKEND", "software");
        return env;
    }

    int Run(const char* program, QProcess& process, int timeoutMs) {
        process.setProcessEnvironment(Environment());
        process.start(QString::fromLatin1(program), {});
        EXPECT_TRUE(process.waitForStarted()) << program;
        EXPECT_TRUE(process.waitForFinished(timeoutMs)) << program;
        return process.exitCode();
    }

    std::string ReadFile(const fs::path& path) const {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    zarn::test::TempDir home;
};

TEST_F(ProgramTest, SigtermClosesTheWindowOnTheDemoShowWithExitCodeZero) {
    QProcess setup;
    ASSERT_EQ(Run(SETUP_DEMO_SHOW_PATH, setup, 60000), 0) << setup.readAllStandardError().toStdString();
    ASSERT_TRUE(fs::exists(DataFolder() / "Demo Show" / "demo_show.showdata"));
    ASSERT_TRUE(fs::exists(DataFolder() / "current_show.zarn"));

    QProcess program;
    program.setProcessEnvironment(Environment());
    program.start(QString::fromLatin1(KESTRUN2_PATH), {});
    ASSERT_TRUE(program.waitForStarted());
    // Still running after the start-up: the window is up and waits.
    ASSERT_FALSE(program.waitForFinished(4000)) << program.readAllStandardError().toStdString();
    ::kill(program.processId(), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(30000));
    const std::string errors = program.readAllStandardError().toStdString();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << errors;
    EXPECT_FALSE(fs::exists(CrashLog()));
    EXPECT_THAT(errors, Not(HasSubstr(".qml:")));
    EXPECT_THAT(errors, Not(HasSubstr("qrc:/")));
}

TEST_F(ProgramTest, ACurrentShowWithoutShowDataEndsInTheCrashLogAndExitCodeOne) {
    fs::create_directories(DataFolder() / "Empty");
    std::ofstream(DataFolder() / "current_show.zarn") << "[CurrentShow]\nfolderName=Empty\n";
    QProcess program;
    EXPECT_EQ(Run(KESTRUN2_PATH, program, 30000), 1) << program.readAllStandardError().toStdString();
    ASSERT_TRUE(fs::exists(CrashLog()));
    const std::string log = ReadFile(CrashLog());
    EXPECT_THAT(log, ::testing::StartsWith("Tallowmere Error Log\n"));
    EXPECT_THAT(log, HasSubstr("Application: Kestrun\nVersion: 2.20.0 - \n"));
    EXPECT_THAT(log, EndsWith("\tException: Cannot locate showdata file\n\n"));

    // A second crash leaves only the second report.
    QProcess again;
    EXPECT_EQ(Run(KESTRUN2_PATH, again, 30000), 1);
    const std::string second = ReadFile(CrashLog());
    EXPECT_EQ(second.find("Tallowmere Error Log"), second.rfind("Tallowmere Error Log"));
}

TEST_F(ProgramTest, SetupKeepsAnExistingCurrentShow) {
    fs::create_directories(DataFolder());
    std::ofstream(DataFolder() / "current_show.zarn") << "[CurrentShow]\nfolderName=Mine\n";
    QProcess setup;
    ASSERT_EQ(Run(SETUP_DEMO_SHOW_PATH, setup, 60000), 0);
    EXPECT_THAT(ReadFile(DataFolder() / "current_show.zarn"), HasSubstr("folderName=Mine"));
    EXPECT_TRUE(fs::exists(DataFolder() / "Demo Show" / "demo_show.showdata"));
}

}  // namespace
