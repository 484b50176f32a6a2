// One copy per data folder: a second start brings the first window forward
// and ends with exit code 0 without writing anything; a lock left by a copy
// that is gone keeps nobody out.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "musical_ui/Sources/single_instance.h"
#include "musical_ui/tests/app_shell/program_fixture.h"

namespace program_test {
namespace {

using ::testing::HasSubstr;

TEST_F(ProgramTest, ASecondStartRaisesTheFirstWindowAndEndsTouchingNothing) {
    PutDemoShow();
    QProcess first;
    Start(first);
    std::string firstOutput;
    ASSERT_TRUE(WaitForOutput(first, firstOutput, "Message shown: Welcome")) << firstOutput;
    EXPECT_EQ(ReadFile(DataFolder() / zarn::qt::SingleInstance::kLockFileName),
              std::to_string(first.processId()) + "\n")
        << "the lock file holds the process id and nothing else";
    const auto before = FolderDigest(DataFolder());

    QProcess second;
    Start(second);
    ASSERT_TRUE(second.waitForFinished(30000));
    const std::string secondOutput = second.readAll().toStdString();
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << secondOutput;
    EXPECT_THAT(secondOutput, HasSubstr("Kestrun is already running on this data folder"));
    EXPECT_TRUE(WaitForOutput(first, firstOutput, "Window raised for a second start")) << firstOutput;
    EXPECT_EQ(FolderDigest(DataFolder()), before) << "the second copy wrote nothing";

    EXPECT_EQ(Close(first, firstOutput), 0) << firstOutput;
}

TEST_F(ProgramTest, ALockLeftByACopyThatIsGoneIsTakenOver) {
    PutDemoShow();
    WriteFile(DataFolder() / zarn::qt::SingleInstance::kLockFileName, "999999\n");
    QProcess program;
    Start(program);
    std::string output;
    ASSERT_TRUE(WaitForOutput(program, output, "Message shown: Welcome")) << output;
    EXPECT_EQ(ReadFile(DataFolder() / zarn::qt::SingleInstance::kLockFileName),
              std::to_string(program.processId()) + "\n");
    EXPECT_EQ(Close(program, output), 0) << output;
}

TEST_F(ProgramTest, TheServerNameIsPerUserAndDataFolder) {
    const QString a = zarn::qt::SingleInstance::ServerName("/data/one");
    EXPECT_EQ(a, zarn::qt::SingleInstance::ServerName("/data/one"));
    EXPECT_NE(a, zarn::qt::SingleInstance::ServerName("/data/two"));
    EXPECT_TRUE(a.startsWith(QStringLiteral("kestrun-%1-").arg(::getuid()))) << a.toStdString();
    EXPECT_FALSE(a.contains('/'));
}

}  // namespace
}  // namespace program_test
