// The program as a user starts it: the demo show and the current show.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QTcpServer>
#include <chrono>
#include <thread>

#include "musical_ui/tests/app_shell/program_fixture.h"

namespace program_test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// When in the program's start the signal comes.
enum class Moment {
    WindowUp,           // the welcome notice is on screen
    AsSoonAsCaught,     // the program has just installed its handler, long before its window
    DuringUpdateCheck,  // the update check waits for a service that says nothing
};

struct CloseSignalCase {
    const char* name;
    int signalNumber;
    Moment moment;
};

void PrintTo(const CloseSignalCase& c, std::ostream* out) { *out << c.name; }

// True once the process has a handler of its own for the signal (Linux:
// the SigCgt mask of /proc/<pid>/status); false when the time is up.
bool WaitUntilCaught(qint64 pid, int signalNumber, int timeoutMs = 30000) {
    QElapsedTimer clock;
    clock.start();
    const std::string statusPath = "/proc/" + std::to_string(pid) + "/status";
    while (clock.elapsed() < timeoutMs) {
        std::ifstream status(statusPath);
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("SigCgt:", 0) != 0) continue;
            const unsigned long long caught = std::stoull(line.substr(7), nullptr, 16);
            if (caught & (1ULL << (signalNumber - 1))) return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// Ctrl+C, `kill` and a closed terminal are requests to close: with nothing
// unsaved the window closes cleanly, also when the request comes while the
// program still starts.
class CloseSignalTest : public ProgramTest, public ::testing::WithParamInterface<CloseSignalCase> {};

TEST_P(CloseSignalTest, ASignalClosesTheWindowOnTheDemoShowWithExitCodeZero) {
    const CloseSignalCase& c = GetParam();
    PutDemoShow();
    ASSERT_TRUE(fs::exists(DataFolder() / "Demo Show" / "demo_show.showdata"));
    ASSERT_TRUE(fs::exists(DataFolder() / "current_show.zarn"));
    QTcpServer silentService;
    if (c.moment == Moment::DuringUpdateCheck) {
        ASSERT_TRUE(silentService.listen(QHostAddress::LocalHost));
        const fs::path currentShow = DataFolder() / "current_show.zarn";
        std::ofstream(currentShow, std::ios::app)
            << "[Service]\napi1=http://127.0.0.1:" << silentService.serverPort() << "\n";
        fs::permissions(currentShow, fs::perms::owner_read | fs::perms::owner_write);
    }
    const auto before = FolderDigest(DataFolder() / "Demo Show");

    QProcess program;
    std::string output;
    Start(program);
    switch (c.moment) {
        case Moment::WindowUp:
            ASSERT_TRUE(WaitForOutput(program, output, "Message shown: Welcome")) << output;
            break;
        case Moment::AsSoonAsCaught:
            ASSERT_TRUE(WaitUntilCaught(program.processId(), c.signalNumber));
            break;
        case Moment::DuringUpdateCheck:
            ASSERT_TRUE(silentService.waitForNewConnection(30000)) << program.readAll().toStdString();
            break;
    }
    ::kill(static_cast<pid_t>(program.processId()), c.signalNumber);
    ASSERT_TRUE(program.waitForFinished(30000)) << output << program.readAll().toStdString();
    output += program.readAll().toStdString();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << output;
    EXPECT_FALSE(fs::exists(CrashLog()));
    EXPECT_EQ(FolderDigest(DataFolder() / "Demo Show"), before);
    EXPECT_THAT(output, Not(HasSubstr(".qml:")));
    EXPECT_THAT(output, Not(HasSubstr("qrc:/")));
    if (c.moment == Moment::DuringUpdateCheck) {
        EXPECT_THAT(output, HasSubstr("received while the program starts")) << output;
        EXPECT_THAT(output, HasSubstr("Message shown: Welcome")) << "the window came up, then closed";
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, CloseSignalTest,
                         ::testing::Values(CloseSignalCase{"SIGTERM", SIGTERM, Moment::WindowUp},
                                           CloseSignalCase{"SIGINT", SIGINT, Moment::WindowUp},
                                           CloseSignalCase{"SIGHUP", SIGHUP, Moment::WindowUp},
                                           CloseSignalCase{"SIGTERMAsSoonAsCaught", SIGTERM, Moment::AsSoonAsCaught},
                                           CloseSignalCase{"SIGINTAsSoonAsCaught", SIGINT, Moment::AsSoonAsCaught},
                                           CloseSignalCase{"SIGHUPDuringTheUpdateCheck", SIGHUP,
                                                           Moment::DuringUpdateCheck},
                                           CloseSignalCase{"SIGTERMDuringTheUpdateCheck", SIGTERM,
                                                           Moment::DuringUpdateCheck}),
                         [](const auto& info) { return std::string(info.param.name); });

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
