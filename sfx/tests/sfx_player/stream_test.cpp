#include "sfx/Sources/cross_platform/sfx_audio_stream.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "sfx/tests/sfx_player/sfx_test_kit.h"

namespace {

using zarn::audio::SfxAudioStream;
using zarn::audio::sfx::SfxDto;
using zarn::audio::test::MemoryReader;

std::shared_ptr<SfxDto> Record(int repeats, float pan = 0.5f, float reverb = 0.0f) {
    return std::make_shared<SfxDto>(SfxDto::builder().repeats(repeats).pan(pan).reverb(reverb).build());
}

// 250 stereo frames (1,000 bytes): sample value = its index, both channels.
std::string Ramp(int frames) {
    std::string bytes;
    for (int i = 0; i < frames; ++i) {
        for (int c = 0; c < 2; ++c) {
            const short value = static_cast<short>(i * 8);
            bytes.append(reinterpret_cast<const char*>(&value), 2);
        }
    }
    return bytes;
}

std::vector<short> Samples(const char* data, qint64 bytes) {
    std::vector<short> out(static_cast<size_t>(bytes / 2));
    std::memcpy(out.data(), data, out.size() * 2);
    return out;
}

TEST(SfxAudioStream, OpensReadOnlyOnly) {
    MemoryReader reader(Ramp(250), 2, 44100);
    SfxAudioStream stream(Record(0), &reader);
    EXPECT_FALSE(stream.open(QIODevice::ReadWrite));
    EXPECT_FALSE(stream.isOpen());
    EXPECT_TRUE(stream.open(QIODevice::ReadOnly));
}

TEST(SfxAudioStream, SetPositionMovesToWholeFramesWithinOnePass) {
    const struct {
        double fraction;
        qint64 byte;
    } cases[] = {{0.5, 500}, {-3.0, 0}, {0.0, 0}, {0.3333, 332}, {1.0, 1000}, {7.0, 1000},
                 {std::numeric_limits<double>::quiet_NaN(), 0}};
    for (const auto& c : cases) {
        MemoryReader reader(Ramp(250), 2, 44100);
        SfxAudioStream stream(Record(0), &reader);
        ASSERT_TRUE(stream.open(QIODevice::ReadOnly));
        stream.setPosition(c.fraction);
        char buffer[2000];
        const qint64 got = stream.read(buffer, sizeof buffer);
        EXPECT_EQ(got <= 0 ? 0 : got, 1000 - c.byte) << c.fraction;
        if (got > 0) {
            EXPECT_EQ(Samples(buffer, 2).front(), static_cast<short>(c.byte / 4 * 8)) << c.fraction;
        }
    }
}

TEST(SfxAudioStream, RepeatsPlayEveryPassAndReportProgress) {
    MemoryReader reader(Ramp(250), 2, 44100);
    SfxAudioStream stream(Record(1), &reader);
    ASSERT_TRUE(stream.open(QIODevice::ReadOnly));
    char buffer[1000];
    EXPECT_EQ(stream.read(buffer, 1000), 1000);  // first pass, wrapped to the second
    EXPECT_EQ(stream.read(buffer, 500), 500);    // halfway through the second pass
    EXPECT_DOUBLE_EQ(stream.progress(), 0.75);
    EXPECT_EQ(stream.read(buffer, 1000), 500);
    EXPECT_EQ(stream.read(buffer, 1000), -1);
    EXPECT_DOUBLE_EQ(stream.duration(), 2 * reader.Duration());

    stream.close();  // back to the start with the record's repeats
    ASSERT_TRUE(stream.open(QIODevice::ReadOnly));
    EXPECT_DOUBLE_EQ(stream.progress(), 0.0);
}

TEST(SfxAudioStream, ReadAcrossAPassEndGivesTailThenHeadBothFiltered) {
    MemoryReader reader(Ramp(250), 2, 44100);
    SfxAudioStream stream(Record(2, 0.25f), &reader);  // pan filter: 0.75 and 0.25
    ASSERT_EQ(stream.filterCount(), 1u);
    ASSERT_TRUE(stream.open(QIODevice::ReadOnly));
    stream.setPosition(0.9);  // 100 bytes before the end
    char buffer[200];
    ASSERT_EQ(stream.read(buffer, 200), 200);
    const auto samples = Samples(buffer, 200);
    // Tail: frames 225..249, then head: frames 0..24.
    for (int f = 0; f < 50; ++f) {
        const int source = f < 25 ? 225 + f : f - 25;
        ASSERT_EQ(samples[2 * f], static_cast<short>(source * 8 * 0.75f)) << f;
        ASSERT_EQ(samples[2 * f + 1], static_cast<short>(source * 8 * 0.25f)) << f;
    }
    // Three passes in all: after this one (the second), one more of 1,000 bytes.
    char rest[4000];
    EXPECT_EQ(stream.read(rest, 4000), 900 + 1000);
    EXPECT_EQ(stream.read(rest, 4000), -1);
}

TEST(SfxAudioStream, PositionAtTheEndEndsAlthoughPassesRemain) {
    MemoryReader reader(Ramp(250), 2, 44100);
    SfxAudioStream stream(Record(3), &reader);
    ASSERT_TRUE(stream.open(QIODevice::ReadOnly));
    QSignalSpy closing(&stream, &QIODevice::aboutToClose);
    stream.setPosition(1.0);
    char buffer[100];
    EXPECT_EQ(stream.read(buffer, 100), -1);
    EXPECT_EQ(closing.count(), 1);
}

TEST(SfxAudioStream, EndlessStreamNeverEndsAndReportsNoProgress) {
    MemoryReader reader(Ramp(250), 2, 44100);
    SfxAudioStream stream(Record(-1), &reader);
    ASSERT_TRUE(stream.open(QIODevice::ReadOnly));
    char buffer[700];
    for (int i = 0; i < 20; ++i) ASSERT_EQ(stream.read(buffer, 700), 700);
    EXPECT_EQ(stream.progress(), 0.0);
    EXPECT_TRUE(std::isinf(stream.duration()));
}

TEST(SfxAudioStream, EmptyReaderEndsAtFirstRead) {
    MemoryReader reader("", 2, 44100);
    SfxAudioStream stream(Record(0), &reader);
    ASSERT_TRUE(stream.open(QIODevice::ReadOnly));
    char buffer[16];
    EXPECT_EQ(stream.read(buffer, 16), -1);
    EXPECT_EQ(stream.progress(), 0.0);
}

TEST(SfxAudioStream, FiltersChosenFromTheRecord) {
    const struct {
        float pan;
        float reverb;
        size_t filters;
    } cases[] = {{0.5f, 0.0f, 0}, {0.5005f, 0.0f, 0}, {0.502f, 0.0f, 1}, {0.5f, 0.002f, 1}, {0.2f, 0.3f, 2}};
    MemoryReader reader(Ramp(10), 2, 44100);
    for (const auto& c : cases) {
        SfxAudioStream stream(Record(0, c.pan, c.reverb), &reader);
        EXPECT_EQ(stream.filterCount(), c.filters) << c.pan << " " << c.reverb;
    }
}

}  // namespace
