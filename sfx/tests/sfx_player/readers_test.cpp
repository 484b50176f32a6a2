/*
 * Checks two readers that turn audio files into raw samples, and the stream that reads from them.
 * The tests encode short tones into a temporary directory and compare format, size and duration
 * with what was encoded. The stock reader decodes on Qt's global thread pool, so its tests block
 * or drain that pool to settle when decoding happens. The user reader reports success and failure
 * through signals, which its tests collect with spies.
 */
#include <gtest/gtest.h>

#include <QAudioDecoder>
#include <QSignalSpy>
#include <QThreadPool>
#include <QUrl>

#include <cstring>
#include <memory>
#include <string>

#include "sfx/Sources/cross_platform/sfx_audio_stream.h"
#include "sfx/Sources/cross_platform/sfx_vorbis_file.h"
#include "sfx/Sources/cross_platform/user_audio_file.h"
#include "sfx/tests/sfx_player/sfx_test_kit.h"
#include "tests/support/audio/audio_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

using zarn::audio::SfxAudioStream;
using zarn::audio::SfxVorbisFile;
using zarn::audio::UserAudioFile;
using zarn::audio::sfx::SfxDto;
using zarn::audio::test::EnsureApplication;
using zarn::audio::test::WaitUntil;
namespace fx = zarn::test::audio;

struct StockCase {
    const char* name;
    int channels;
    int rate;
    int frames;
};

class StockReader : public ::testing::TestWithParam<StockCase> {};

TEST_P(StockReader, IsEmptyUntilDecodedThenReportsTheStream) {
    const StockCase& c = GetParam();
    zarn::test::TempDir dir;
    const std::string path = dir.write("tone.sfx", fx::EncodeOggVorbis(fx::Sine(c.channels, c.rate, c.frames), c.channels, c.rate));

    // Hold the pool so that the decode cannot start before the checks.
    std::mutex gate;
    // The test holds the gate while one task per pool thread waits for it. The decode can then
    // only queue behind them, and the checks of the empty reader cannot race with it.
    std::unique_lock hold(gate);
    const int threads = QThreadPool::globalInstance()->maxThreadCount();
    for (int i = 0; i < threads; ++i) QThreadPool::globalInstance()->start([&gate] { std::lock_guard wait(gate); });

    SfxVorbisFile reader(path);
    // Attached while the pool is blocked, so the signal cannot come before the spy listens.
    QSignalSpy ready(&reader, &SfxVorbisFile::isReady);
    const auto [begin, end] = reader.Read();
    EXPECT_EQ(begin, end);
    EXPECT_EQ(reader.Duration(), 0.0f);
    EXPECT_EQ(reader.BitsPerSample(), 0);
    EXPECT_EQ(reader.Path(), path);
    // Has to come before waitForDone, which would otherwise wait for tasks that wait for this
    // lock.
    hold.unlock();

    QThreadPool::globalInstance()->waitForDone();
    ASSERT_TRUE(reader.IsReady());
    EXPECT_EQ(ready.count(), 1);
    EXPECT_EQ(reader.ChannelCount(), static_cast<unsigned>(c.channels));
    EXPECT_EQ(reader.BitsPerSample(), 16);
    EXPECT_EQ(reader.SampleRate(), c.rate);
    const auto [first, last] = reader.Read();
    const auto bytes = last - first;
    // Two bytes per sample: the stereo case gives 22050 * 2 * 2 = 88,200 bytes, which is 0.5 s at
    // 44100 Hz.
    EXPECT_EQ(bytes, static_cast<long>(c.frames) * c.channels * 2);
    EXPECT_FLOAT_EQ(reader.Duration(), static_cast<float>(bytes / (2.0 * c.rate * c.channels)));
}

INSTANTIATE_TEST_SUITE_P(Formats, StockReader,
                         ::testing::Values(StockCase{"stereo", 2, 44100, 22050}, StockCase{"mono", 1, 48000, 4800}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StockReaderFailure, MissingOrBrokenFileStaysNotReady) {
    zarn::test::TempDir dir;
    // Starts with the marker of an Ogg page, but no valid page follows.
    const std::string broken = dir.write("broken.sfx", "OggS but not really a stream");
    for (const std::string& path : {dir.file("missing.sfx"), broken}) {
        SfxVorbisFile reader(path);
        QSignalSpy ready(&reader, &SfxVorbisFile::isReady);
        // Waits for this reader's own task, so that "not ready" is a final answer and not just an
        // early one.
        reader.waitForDone();
        EXPECT_FALSE(reader.IsReady()) << path;
        EXPECT_EQ(ready.count(), 0) << path;
        EXPECT_EQ(reader.Read().first, reader.Read().second) << path;
    }
}

TEST(StockReaderFailure, DestroyedWhileDecodingWaitsForTheTask) {
    zarn::test::TempDir dir;
    // Three seconds of stereo keep the decoder busy long enough for the reset to be likely to
    // arrive in the middle; five rounds vary the timing.
    const std::string path = dir.write("long.sfx", fx::EncodeOggVorbis(fx::Sine(2, 44100, 44100 * 3), 2, 44100));
    for (int i = 0; i < 5; ++i) {
        auto reader = std::make_unique<SfxVorbisFile>(path);
        reader.reset();  // would write into freed memory if the task ran on
    }
    // Drains the pool while the directory still exists, so a task that outlived its reader would
    // run within this test.
    QThreadPool::globalInstance()->waitForDone();
}

TEST(StockReaderFailure, StreamWithoutReaderMakesAndKeepsItsOwn) {
    zarn::test::TempDir dir;
    const std::string path = dir.write("own.sfx", fx::EncodeOggVorbis(fx::Sine(2, 44100, 4410), 2, 44100));
    auto record = std::make_shared<SfxDto>(SfxDto::builder().effectPath(path).build());
    // With no reader passed in, the stream makes one from the record's effect path.
    SfxAudioStream stream(record, nullptr);
    ASSERT_NE(stream.reader(), nullptr);
    EXPECT_EQ(stream.reader()->Path(), path);
    // The stream's own reader has to finish decoding before the read below can return the whole
    // sound.
    QThreadPool::globalInstance()->waitForDone();
    ASSERT_TRUE(stream.open(QIODevice::ReadOnly));
    // Larger than the sound's 17,640 bytes, so the read also shows that nothing follows the end.
    char buffer[40000];
    EXPECT_EQ(stream.read(buffer, sizeof buffer), 4410 * 4);
}

class UserReader : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureApplication();
        // Decoding depends on the platform's backend. A skip in SetUp also keeps the test body
        // from running.
        if (!QAudioDecoder().isSupported()) GTEST_SKIP() << "no audio decoder backend on this machine";
    }
    zarn::test::TempDir dir;
};

TEST_F(UserReader, DecodesInTheFilesOwnFormat) {
    const auto tone = fx::Sine(2, 48000, 48000 / 2);
    const struct {
        const char* name;
        std::string bytes;
        int bits;
    } cases[] = {{"int16.wav", fx::EncodeWav16(tone, 2, 48000), 16}, {"float.wav", fx::EncodeWavFloat(tone, 2, 48000), 32}};
    for (const auto& c : cases) {
        const std::string path = dir.write(c.name, c.bytes);
        UserAudioFile reader(path);
        // The spy can only be attached after construction, so the test relies on the signal not
        // being sent from the constructor.
        QSignalSpy ready(&reader, &UserAudioFile::isReady);
        ASSERT_TRUE(WaitUntil([&] { return ready.count() == 1; })) << c.name;
        EXPECT_EQ(reader.BitsPerSample(), c.bits) << c.name;
        EXPECT_EQ(reader.ChannelCount(), 2u) << c.name;
        EXPECT_EQ(reader.SampleRate(), 48000.0) << c.name;
        EXPECT_NEAR(reader.Duration(), 0.5, 0.05) << c.name;
        const auto [begin, end] = reader.Read();
        // The tone holds 48,000 samples over both channels: 96,000 bytes at 16 bits and 192,000 as
        // floats.
        EXPECT_EQ(end - begin, static_cast<long>(tone.size()) * c.bits / 8) << c.name;
    }
}

TEST_F(UserReader, PanFiltersFloatSamplesAsFloats) {
    std::vector<int16_t> flat(2 * 4800, 16384);  // 0.5 on both channels
    const std::string path = dir.write("flat.wav", fx::EncodeWavFloat(flat, 2, 48000));
    UserAudioFile reader(path);
    QSignalSpy ready(&reader, &UserAudioFile::isReady);
    ASSERT_TRUE(WaitUntil([&] { return ready.count() == 1; }));
    ASSERT_EQ(reader.BitsPerSample(), 32);

    // Pan 0.25 keeps 0.75 of the left channel and 0.25 of the right, so 0.5 becomes 0.375 and
    // 0.125. Treating the bytes as shorts would garble the floats.
    auto record = std::make_shared<SfxDto>(SfxDto::builder().pan(0.25f).build());
    SfxAudioStream stream(record, &reader);
    ASSERT_TRUE(stream.open(QIODevice::ReadOnly));
    char buffer[800];
    ASSERT_EQ(stream.read(buffer, sizeof buffer), 800);
    for (int frame = 0; frame < 100; ++frame) {
        float left, right;
        // Copied out because a char buffer need not be aligned for floats. A frame takes 8 bytes,
        // so 800 bytes hold 100 frames.
        std::memcpy(&left, buffer + frame * 8, 4);
        std::memcpy(&right, buffer + frame * 8 + 4, 4);
        ASSERT_NEAR(left, 0.375f, 1e-3f) << frame;
        ASSERT_NEAR(right, 0.125f, 1e-3f) << frame;
    }
}

TEST_F(UserReader, ErrorsArriveAsSignalsNotExceptions) {
    const std::string garbage = dir.write("garbage.wav", std::string(4096, '\x5a'));
    // Remote locations are refused by their form. The same garbage is given once as a plain path
    // and once as a file URL, and both have to get as far as the decoder.
    const struct {
        std::string path;
        QString message;
    } cases[] = {
        {"http://127.0.0.1:9/effect.wav", "Unsupported audio file location: http://127.0.0.1:9/effect.wav"},
        {"ftp://host/effect.wav", "Unsupported audio file location: ftp://host/effect.wav"},
        {garbage, "Error decoding audio file: "},
        {QUrl::fromLocalFile(QString::fromStdString(garbage)).toString().toStdString(), "Error decoding audio file: "},
    };
    for (const auto& c : cases) {
        UserAudioFile reader(c.path);
        QSignalSpy errors(&reader, &UserAudioFile::decodingError);
        QSignalSpy ready(&reader, &UserAudioFile::isReady);
        ASSERT_TRUE(WaitUntil([&] { return errors.count() > 0; })) << c.path;
        EXPECT_EQ(errors.at(0).at(0).toString(), "warning");
        // Only the beginning is compared, since the rest of a decoding message is left open here.
        EXPECT_TRUE(errors.at(0).at(1).toString().startsWith(c.message)) << errors.at(0).at(1).toString().toStdString();
        EXPECT_EQ(ready.count(), 0);
    }
}

}  // namespace
