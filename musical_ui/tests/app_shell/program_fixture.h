#pragma once
// The program as a user starts it: a separate process on a data folder of
// its own (XDG_DATA_HOME), offscreen. The program writes "Message shown: "
// and the title on standard output each time a message reaches the screen.
#include <gtest/gtest.h>

#include <signal.h>

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "tests/support/offscreen_program_home.h"
#include "zarn_osc/Sources/osc_settings.h"

namespace program_test {

namespace fs = std::filesystem;

// The md5 of every file under a folder, by path inside it.
inline std::map<std::string, std::string> FolderDigest(const fs::path& folder) {
    std::map<std::string, std::string> digest;
    if (!fs::exists(folder)) return digest;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        digest[fs::relative(entry.path(), folder).string()] =
            QCryptographicHash::hash(QByteArray::fromStdString(bytes.str()), QCryptographicHash::Md5)
                .toHex()
                .toStdString();
    }
    return digest;
}

class ProgramTest : public ::testing::Test, public zarn::test::OffscreenProgramHome {
public:
    fs::path CrashLog() const { return DataFolder() / "zarn_ke_error_log.txt"; }

    int Run(const char* program, QProcess& process, int timeoutMs) {
        process.setProcessEnvironment(Environment());
        process.start(QString::fromLatin1(program), {});
        EXPECT_TRUE(process.waitForStarted()) << program;
        EXPECT_TRUE(process.waitForFinished(timeoutMs)) << program;
        return process.exitCode();
    }

    // Starts the program with standard output and error merged.
    void Start(QProcess& process) {
        process.setProcessEnvironment(Environment());
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QString::fromLatin1(KESTRUN2_PATH), {});
        ASSERT_TRUE(process.waitForStarted());
    }

    // Reads the process's output into `output` until it holds the text or
    // the time is up; true when it does.
    static bool WaitForOutput(QProcess& process, std::string& output, const std::string& text, int timeoutMs = 30000) {
        QElapsedTimer clock;
        clock.start();
        while (output.find(text) == std::string::npos) {
            if (clock.elapsed() > timeoutMs || process.state() == QProcess::NotRunning) {
                output += process.readAll().toStdString();
                return output.find(text) != std::string::npos;
            }
            process.waitForReadyRead(200);
            output += process.readAll().toStdString();
        }
        return true;
    }

    // Asks the program to close as the window's close button does and waits
    // for its end; the exit code.
    static int Close(QProcess& process, std::string& output) {
        ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
        EXPECT_TRUE(process.waitForFinished(30000));
        output += process.readAll().toStdString();
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        return process.exitCode();
    }

    std::string ReadFile(const fs::path& path) const {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    void WriteFile(const fs::path& path, const std::string& bytes) const {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }

    // The demo show in the data folder, made once per test program and
    // copied for each test.
    void PutDemoShow() {
        static zarn::test::TempDir made;
        static bool ready = false;
        const fs::path madeData = made.path() / "zarn" / "kestrun";
        if (!ready) {
            QProcess setup;
            QProcessEnvironment env = Environment();
            env.insert("XDG_DATA_HOME", QString::fromStdString(made.path().string()));
            setup.setProcessEnvironment(env);
            setup.start(QString::fromLatin1(SETUP_DEMO_SHOW_PATH), {});
            ASSERT_TRUE(setup.waitForFinished(60000));
            ASSERT_EQ(setup.exitCode(), 0) << setup.readAllStandardError().toStdString();
            ready = true;
        }
        fs::create_directories(DataFolder());
        fs::copy(madeData, DataFolder(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        // Incoming OSC off: a test or program elsewhere on the machine that
        // holds the default port would otherwise put its error ahead of the
        // welcome notice these tests wait for. A test that wants OSC writes
        // its own settings.
        zarn::osc::OscSettings(false, zarn::osc::OscSettings().oscListenPort)
            .Write((DataFolder() / "osc_settings.zarn").string());
    }

    // The demo show's one change log.
    fs::path DemoLog() const {
        for (const auto& entry : fs::directory_iterator(ShowFolder())) {
            if (entry.path().extension() == ".logdata") return entry.path();
        }
        return {};
    }
};

}  // namespace program_test
