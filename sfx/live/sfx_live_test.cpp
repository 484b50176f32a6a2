// Plays a short generated effect through the real QAudioSink into a private
// PulseAudio server with a null sink, so no sound card is needed.
#include <gtest/gtest.h>

#include <QAudioDevice>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMediaDevices>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThreadPool>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>

#include "sfx/Sources/cross_platform/sfx_player_impl.h"
#include "sfx/Sources/cross_platform/sfx_vorbis_file.h"
#include "tests/support/audio/audio_fixtures.h"
#include "tests/support/qt/qt_event_loop.h"
#include "tests/support/temp_dir.h"

namespace {

using zarn::audio::SfxPlayerImpl;
using zarn::test::WaitUntil;
using zarn::audio::SfxVorbisFile;
using zarn::audio::sfx::SfxDto;
namespace fx = zarn::test::audio;

class PrivatePulseAudio {
public:
    // Empty when the server is running; otherwise why it is not.
    QString Start() {
        const QString program = QStandardPaths::findExecutable("pulseaudio");
        if (program.isEmpty()) return "pulseaudio is not installed";
        if (!runtime_.isValid()) return "no temporary folder";
        QFile::setPermissions(runtime_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const QString socket = runtime_.filePath("pulse/native");
        qputenv("XDG_RUNTIME_DIR", runtime_.path().toUtf8());
        qputenv("PULSE_RUNTIME_PATH", runtime_.filePath("pulse").toUtf8());
        qputenv("PULSE_SERVER", ("unix:" + socket).toUtf8());
        qputenv("HOME", runtime_.path().toUtf8());  // the server keeps its cookie and state there

        server_.setProgram(program);
        server_.setArguments({"-n", "--daemonize=no", "--use-pid-file=no", "--exit-idle-time=-1",
                              "--disable-shm=yes", "--log-target=stderr", "--log-level=error",
                              "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket,
                              "--load=module-null-sink sink_name=zarn_null"});
        server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server_.start();
        if (!server_.waitForStarted(5000)) return "pulseaudio did not start: " + server_.errorString();
        // Bounded poll for the socket; the server may also give up early.
        QElapsedTimer timer;
        timer.start();
        while (!QFileInfo::exists(socket)) {
            if (server_.state() != QProcess::Running) return "pulseaudio exited at start";
            if (timer.elapsed() > 10000) return "pulseaudio opened no socket within 10 s";
            server_.waitForFinished(20);
        }
        return {};
    }

    ~PrivatePulseAudio() {
        if (server_.state() == QProcess::NotRunning) return;
        server_.terminate();
        if (!server_.waitForFinished(5000)) {
            server_.kill();
            server_.waitForFinished(2000);
        }
    }

private:
    QTemporaryDir runtime_;
    QProcess server_;
};

TEST(SfxLive, ShortEffectPlaysToTheEndThroughPulseAudio) {
    PrivatePulseAudio pulse;
    const QString failure = pulse.Start();
    if (!failure.isEmpty()) GTEST_SKIP() << failure.toStdString();

    int argc = 1;
    char name[] = "sfx_live_test";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    if (QMediaDevices::audioOutputs().isEmpty()) GTEST_SKIP() << "Qt sees no audio output on the private server";

    zarn::test::TempDir dir;
    const int rate = 44100;
    const std::string path = dir.write("beep.sfx", fx::EncodeOggVorbis(fx::Sine(2, rate, rate / 5), 2, rate));
    SfxVorbisFile reader(path);
    reader.waitForDone();
    ASSERT_TRUE(reader.IsReady());
    ASSERT_LE(reader.Duration(), 0.2f);

    std::atomic<int> finished{0};
    {
        SfxPlayerImpl player(SfxDto::builder().eventId("sfx.001").repeats(1).build(), std::make_shared<QThreadPool>(),
                             std::make_shared<QThreadPool>(), nullptr);
        player.SetFile(&reader);
        QObject::connect(&player, &SfxPlayerImpl::sfxFinished, &player, [&] { ++finished; }, Qt::DirectConnection);
        player.Play(0);
        ASSERT_TRUE(WaitUntil([&] { return finished.load() > 0 && player.Done(); }, std::chrono::seconds(20)))
            << "finished " << finished.load() << ", done " << player.Done();
    }
    EXPECT_EQ(finished.load(), 1);
}

}  // namespace
