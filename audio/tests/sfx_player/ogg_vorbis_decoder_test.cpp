/*
 * Runs the decoder on sine tones encoded by the fixtures and on damaged input. Intact streams are
 * checked for exact byte counts, and single tones for closeness to the source as well, since
 * Vorbis is lossy. Bad input has to end in std::runtime_error, while a truncated stream may also
 * give a shorter result.
 */
#include "audio/Sources/ogg_vorbis_decoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <stdexcept>
#include <string>

#include "tests/support/audio/audio_fixtures.h"

namespace {

using zarn_audio::OggVorbisDecoder;
namespace fx = zarn::test::audio;

// For tests that need only the PCM: the decoder, and with it the rate and channel count, is gone
// on return.
std::vector<char> DecodeBytes(const std::string& bytes) {
    OggVorbisDecoder decoder(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    return decoder.Decode();
}

// Walks the length of a and indexes b with it, so b must be at least as long, and an empty a would
// divide zero by zero. Samples are scaled to the range -1 to 1, so a constant error of 328 steps
// gives about 0.01.
double RmsDifference(const std::vector<int16_t>& a, const std::vector<int16_t>& b) {
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        const double d = (a[i] - b[i]) / 32768.0;
        sum += d * d;
    }
    return std::sqrt(sum / static_cast<double>(a.size()));
}

struct ToneCase {
    const char* name;
    int channels;
    int rate;
    int frames;
};

class DecodeTone : public ::testing::TestWithParam<ToneCase> {};

TEST_P(DecodeTone, GivesBackEveryFrameAndTheTone) {
    const ToneCase& c = GetParam();
    const auto tone = fx::Sine(c.channels, c.rate, c.frames);
    const std::string ogg = fx::EncodeOggVorbis(tone, c.channels, c.rate);

    OggVorbisDecoder decoder(reinterpret_cast<const unsigned char*>(ogg.data()), ogg.size());
    EXPECT_EQ(decoder.SampleRate(), 0);
    const auto pcm = decoder.Decode();

    EXPECT_EQ(decoder.ChannelCount(), c.channels);
    EXPECT_EQ(decoder.SampleRate(), c.rate);
    // Stops the test on a mismatch, because RmsDifference below relies on equal lengths. The mono
    // case expects 12345 * 1 * 2 = 24690 bytes.
    ASSERT_EQ(pcm.size(), static_cast<size_t>(c.frames) * static_cast<size_t>(c.channels) * 2);
    // Lossy: the tone of amplitude 0.5 comes back with a small error.
    EXPECT_LT(RmsDifference(fx::ToSamples(pcm), tone), 0.01);
}

// The sizes fall on both sides of the decoder's 16384-byte chunk: 100 stereo frames are 400 bytes,
// one second at 44100 Hz is 176400.
INSTANTIATE_TEST_SUITE_P(Formats, DecodeTone,
                         ::testing::Values(ToneCase{"stereo44100", 2, 44100, 44100}, ToneCase{"mono48000", 1, 48000, 12345},
                                           ToneCase{"stereoShort", 2, 22050, 100}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OggVorbisDecoder, ChainedStreamsOfOneFormatDecodeWhole) {
    const auto tone = fx::Sine(2, 44100, 4000);
    const std::string chained = fx::EncodeOggVorbis(tone, 2, 44100, 0.5f, 1) + fx::EncodeOggVorbis(tone, 2, 44100, 0.5f, 2);
    const auto pcm = DecodeBytes(chained);
    // Samples times two bytes times two links: 8000 * 2 * 2 = 32000.
    EXPECT_EQ(pcm.size(), tone.size() * 2 * 2);
}

TEST(OggVorbisDecoder, ChainedStreamThatChangesFormatIsRefused) {
    const std::string chained = fx::EncodeOggVorbis(fx::Sine(2, 44100, 4000), 2, 44100, 0.5f, 1) +
                                fx::EncodeOggVorbis(fx::Sine(1, 22050, 4000), 1, 22050, 0.5f, 2);
    EXPECT_THROW(DecodeBytes(chained), std::runtime_error);
}

TEST(OggVorbisDecoder, BadBuffersThrowNamingTheError) {
    // The fixed seed gives the same noise on each run, so a failure can be repeated.
    std::mt19937 random(7);
    std::string noise(4096, '\0');
    for (char& byte : noise) byte = static_cast<char>(random());
    const std::string fakeHeader = "OggS" + noise;
    for (const std::string& bytes : {std::string(), noise, fakeHeader}) {
        try {
            DecodeBytes(bytes);
            ADD_FAILURE() << "decoded " << bytes.size() << " bad bytes";
        } catch (const std::runtime_error& error) {
            // Holds only for codes that ErrorName lists; its fallback text "error N" would fail
            // here.
            EXPECT_NE(std::string(error.what()).find("OV_"), std::string::npos) << error.what();
        }
    }
    // The constructor drops the claimed size of 100 when the pointer is null, so the open fails
    // without touching memory.
    OggVorbisDecoder null(nullptr, 100);
    EXPECT_THROW(null.Decode(), std::runtime_error);
}

TEST(OggVorbisDecoder, TruncatedStreamThrowsOrGivesFewerFrames) {
    const auto tone = fx::Sine(2, 44100, 44100);
    const std::string ogg = fx::EncodeOggVorbis(tone, 2, 44100);
    // Either outcome passes, but a cut stream must never yield the full 176400 bytes.
    for (const double keep : {0.9, 0.5, 0.1, 0.01}) {
        const std::string cut = ogg.substr(0, static_cast<size_t>(ogg.size() * keep));
        try {
            const auto pcm = DecodeBytes(cut);
            EXPECT_LT(pcm.size(), tone.size() * 2) << keep;
        } catch (const std::runtime_error&) {
        }
    }
}

}  // namespace
