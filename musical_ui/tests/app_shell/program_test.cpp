// The program as a user starts it: the demo show and the current show.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "musical_ui/tests/app_shell/program_fixture.h"

namespace program_test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Ctrl+C, `kill` and a closed terminal are requests to close: with nothing
// unsaved the window closes cleanly.
class CloseSignalTest : public ProgramTest, public ::testing::WithParamInterface<int> {};

TEST_P(CloseSignalTest, ASignalClosesTheWindowOnTheDemoShowWithExitCodeZero) {
    QProcess setup;
    ASSERT_EQ(Run(SETUP_DEMO_SHOW_PATH, setup, 60000), 0) << setup.readAllStandardError().toStdString();
    ASSERT_TRUE(fs::exists(DataFolder() / "Demo Show" / "demo_show.showdata"));
    ASSERT_TRUE(fs::exists(DataFolder() / "current_show.zarn"));
    const auto before = FolderDigest(DataFolder() / "Demo Show");

    QProcess program;
    program.setProcessEnvironment(Environment());
    program.start(QString::fromLatin1(KESTRUN2_PATH), {});
    ASSERT_TRUE(program.waitForStarted());
    // Still running after the start-up: the window is up and waits.
    ASSERT_FALSE(program.waitForFinished(4000)) << program.readAllStandardError().toStdString();
    ::kill(program.processId(), GetParam());
    ASSERT_TRUE(program.waitForFinished(30000));
    const std::string errors = program.readAllStandardError().toStdString();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << errors;
    EXPECT_FALSE(fs::exists(CrashLog()));
    EXPECT_EQ(FolderDigest(DataFolder() / "Demo Show"), before);
    EXPECT_THAT(errors, Not(HasSubstr(".qml:")));
    EXPECT_THAT(errors, Not(HasSubstr("qrc:/")));
}

INSTANTIATE_TEST_SUITE_P(Signals, CloseSignalTest, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& info) {
                             return std::string(info.param == SIGTERM  ? "SIGTERM"
                                                : info.param == SIGINT ? "SIGINT"
                                                                       : "SIGHUP");
                         });

TEST_F(ProgramTest, SetupKeepsAnExistingCurrentShow) {
    fs::create_directories(DataFolder());
    std::ofstream(DataFolder() / "current_show.zarn") << "[CurrentShow]\nfolderName=Mine\n";
    QProcess setup;
    ASSERT_EQ(Run(SETUP_DEMO_SHOW_PATH, setup, 60000), 0);
    EXPECT_THAT(ReadFile(DataFolder() / "current_show.zarn"), HasSubstr("folderName=Mine"));
    EXPECT_TRUE(fs::exists(DataFolder() / "Demo Show" / "demo_show.showdata"));
}

}  // namespace
}  // namespace program_test
