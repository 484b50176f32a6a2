// User audio in WAV of every common sample type decodes to the file's own
// samples, whichever decoder backend the machine has.
#include <gtest/gtest.h>

#include <QAudioFormat>
#include <QSignalSpy>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "sfx/Sources/cross_platform/user_audio_file.h"
#include "sfx/tests/sfx_player/sfx_test_kit.h"
#include "tests/support/audio/audio_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

using zarn::audio::UserAudioFile;
using zarn::audio::test::EnsureApplication;
using zarn::audio::test::WaitUntil;
namespace fx = zarn::test::audio;

constexpr int kRate = 22050;
constexpr int kFrames = 2205;

// A tone at full 32-bit resolution: the low bits vary, so a decoder that
// drops the low byte of 24-bit samples shows.
std::vector<int32_t> Tone32(int channels) {
    const std::vector<int16_t> tone = fx::Sine(channels, kRate, kFrames, 440.0, 0.8);
    std::vector<int32_t> out;
    for (size_t i = 0; i < tone.size(); ++i) {
        out.push_back(static_cast<int32_t>(tone[i]) * 65536 + static_cast<int32_t>((i * 40503u) & 0xFFFF));
    }
    return out;
}

template <typename T>
std::vector<T> Samples(const UserAudioFile& reader) {
    const auto [begin, end] = reader.Read();
    std::vector<T> out(static_cast<size_t>(end - begin) / sizeof(T));
    if (!out.empty()) std::memcpy(out.data(), begin, out.size() * sizeof(T));
    return out;
}

struct WavCase {
    const char* name;
    int bits;  // 0: 32-bit float
    int channels;
};

void PrintTo(const WavCase& c, std::ostream* out) { *out << c.name; }

class UserWav : public ::testing::TestWithParam<WavCase> {
protected:
    void SetUp() override { EnsureApplication(); }
    zarn::test::TempDir dir;
};

TEST_P(UserWav, DecodesToTheFilesSamples) {
    const WavCase& c = GetParam();
    const std::vector<int32_t> tone = Tone32(c.channels);
    std::vector<int16_t> tone16;
    for (const int32_t sample : tone) tone16.push_back(static_cast<int16_t>(sample >> 16));
    const std::string bytes =
        c.bits == 0 ? fx::EncodeWavFloat(tone16, c.channels, kRate) : fx::EncodeWavPcm(tone, c.channels, kRate, c.bits);
    UserAudioFile reader(dir.write(std::string(c.name) + ".wav", bytes));
    QSignalSpy ready(&reader, &UserAudioFile::isReady);
    QSignalSpy errors(&reader, &UserAudioFile::decodingError);
    ASSERT_TRUE(WaitUntil([&] { return ready.count() + errors.count() > 0; }));
    ASSERT_EQ(ready.count(), 1) << (errors.isEmpty() ? "" : errors.at(0).at(1).toString().toStdString());

    EXPECT_EQ(reader.ChannelCount(), static_cast<unsigned>(c.channels));
    EXPECT_EQ(reader.SampleRate(), kRate);
    EXPECT_NEAR(reader.Duration(), static_cast<double>(kFrames) / kRate, 1e-3);
    switch (c.bits) {
        case 8: {
            ASSERT_EQ(reader.Format().sampleFormat(), QAudioFormat::UInt8);
            std::vector<uint8_t> expected;
            for (const int32_t sample : tone) expected.push_back(static_cast<uint8_t>((sample >> 24) + 128));
            EXPECT_EQ(Samples<uint8_t>(reader), expected);
            break;
        }
        case 16:
            ASSERT_EQ(reader.Format().sampleFormat(), QAudioFormat::Int16);
            EXPECT_EQ(Samples<int16_t>(reader), tone16);
            break;
        case 24: {
            ASSERT_EQ(reader.Format().sampleFormat(), QAudioFormat::Int32);
            std::vector<int32_t> expected;
            for (const int32_t sample : tone) expected.push_back(static_cast<int32_t>(static_cast<uint32_t>(sample) & 0xFFFFFF00u));
            EXPECT_EQ(Samples<int32_t>(reader), expected);
            break;
        }
        case 32:
            ASSERT_EQ(reader.Format().sampleFormat(), QAudioFormat::Int32);
            EXPECT_EQ(Samples<int32_t>(reader), tone);
            break;
        default: {
            ASSERT_EQ(reader.Format().sampleFormat(), QAudioFormat::Float);
            std::vector<float> expected;
            for (const int16_t sample : tone16) expected.push_back(sample / 32768.0f);
            EXPECT_EQ(Samples<float>(reader), expected);
        }
    }
    EXPECT_EQ(reader.BitsPerSample(), c.bits == 8 ? 8 : c.bits == 16 ? 16 : 32);
}

INSTANTIATE_TEST_SUITE_P(Depths, UserWav,
                         ::testing::Values(WavCase{"int8_mono", 8, 1}, WavCase{"int8_stereo", 8, 2},
                                           WavCase{"int16_mono", 16, 1}, WavCase{"int16_stereo", 16, 2},
                                           WavCase{"int24_mono", 24, 1}, WavCase{"int24_stereo", 24, 2},
                                           WavCase{"int32_mono", 32, 1}, WavCase{"int32_stereo", 32, 2},
                                           WavCase{"float_mono", 0, 1}, WavCase{"float_stereo", 0, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UserWavFailure, AHeaderClaimingMoreThanTheFileHoldsDecodesWhatIsThere) {
    EnsureApplication();
    zarn::test::TempDir dir;
    std::string bytes = fx::EncodeWav16(std::vector<int16_t>(200, 1000), 2, kRate);
    // The data chunk claims a gigabyte; only 800 bytes follow.
    const uint32_t huge = 1u << 30;
    std::memcpy(bytes.data() + 40, &huge, 4);
    UserAudioFile reader(dir.write("short.wav", bytes));
    QSignalSpy ready(&reader, &UserAudioFile::isReady);
    QSignalSpy errors(&reader, &UserAudioFile::decodingError);
    ASSERT_TRUE(WaitUntil([&] { return ready.count() + errors.count() > 0; }));
    ASSERT_EQ(ready.count(), 1);
    EXPECT_EQ(Samples<int16_t>(reader), std::vector<int16_t>(200, 1000));
}

}  // namespace
