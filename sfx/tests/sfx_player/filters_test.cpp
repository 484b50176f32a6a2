/*
 * Checks two filters that change blocks of interleaved 16-bit samples in place, with settings
 * taken from a shared record. Pan results are compared with values worked out by hand. Reverb
 * keeps a delay line from block to block, so its output is compared with a plain reference that is
 * fed the same blocks in the same order. A last test drives the reverb far beyond full scale and
 * checks that it stops at the limits of a short.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <vector>

#include "sfx/Sources/cross_platform/sfx_pan_filter.h"
#include "sfx/Sources/cross_platform/sfx_reverb_filter.h"

namespace {

using zarn::audio::SfxPanFilter;
using zarn::audio::SfxReverbFilter;
using zarn::audio::sfx::SfxDto;

std::shared_ptr<SfxDto> Record(float pan, float reverb) {
    return std::make_shared<SfxDto>(SfxDto::builder().pan(pan).reverb(reverb).build());
}

struct PanCase {
    float pan;
    std::vector<short> in;
    std::vector<short> out;
};

TEST(SfxPanFilter, ScalesChannelZeroByOneMinusPanAndTheOthersByPan) {
    const PanCase cases[] = {
        {0.25f, {10000, 10000}, {7500, 2500}},
        {0.25f, {-32768, -32768}, {-24576, -8192}},
        {0.0f, {1234, -1234}, {1234, 0}},
        {1.0f, {1234, -1234}, {0, -1234}},
        {0.502f, {10000, 10000, -7, 7}, {4980, 5019, -3, 3}},  // 0.502f lies just below 0.502; truncated toward zero
        {0.5f, {100, 100, 100}, {50, 50, 50}},                 // three channels, one frame
    };
    for (const auto& c : cases) {
        std::vector<short> samples = c.in;
        // Only the three-sample case has three channels; inputs of two and four samples are one
        // and two stereo frames.
        const unsigned channels = c.in.size() == 3 ? 3 : 2;
        SfxPanFilter(Record(c.pan, 0)).apply(samples.data(), static_cast<int64_t>(samples.size() / channels), channels);
        EXPECT_EQ(samples, c.out) << "pan " << c.pan;
    }
}

// The formula of the echo, written out in single precision with a deque.
class ReverbReference {
public:
    explicit ReverbReference(float amount) : amount_(amount) {}
    void apply(short* samples, int64_t frames, unsigned channels) {
        if (frames <= 0 || channels == 0) return;
        // The line holds 5512 frames: 11024 samples in stereo, 5512 in mono. A change from two
        // channels to one keeps the first half, and the change back appends zeros.
        const size_t length = channels * 5512u;
        while (delay_.size() < length) delay_.push_back(0);
        while (delay_.size() > length) delay_.pop_back();
        // The position restarts with each block while the delayed samples stay, so a block echoes
        // what earlier blocks left at the same offsets.
        size_t k = 0;
        for (int64_t i = 0; i < frames; ++i) {
            for (unsigned j = 0; j < channels; ++j) {
                short& sample = samples[i * channels + j];
                const float s = sample / 32767.0f;
                const float e = delay_[k + j] / 32767.0f * 0.5f;
                const float c = std::fabs(e) < 0.5f ? e : (1.0f - std::exp(-2.0f * (std::fabs(e) - 0.5f))) * (e < 0 ? -1.0f : 1.0f);
                // The echo swells over the first 441 frames and fades over the last 441. The rise
                // is tested first, so a block of 300 frames only rises, to 299/441 or about 0.68.
                const float r = i < 441 ? i / 441.0f : (i > frames - 441 ? (frames - i) / 441.0f : 1.0f);
                // Converting a float outside the range of short is undefined, so the clamp has to
                // come before the cast.
                const float out = std::clamp((c * r * amount_ + s) * 32767.0f, -32768.0f, 32767.0f);
                sample = static_cast<short>(out);
                // The mixed output is stored, not the input, so each echo feeds later ones.
                delay_[k + j] = sample;
            }
            k = (k + channels) % length;
        }
    }

private:
    float amount_;
    std::deque<short> delay_;
};

std::vector<short> Noise(size_t count, unsigned seed, int amplitude) {
    std::vector<short> out(count);
    unsigned state = seed;
    for (auto& sample : out) {
        state = state * 1103515245u + 12345u;
        // An amplitude of 20000 gives a remainder from 0 to 40000, hence samples from -20000 to
        // 20000. The shift drops the low bits, which repeat after short periods in such a
        // generator.
        sample = static_cast<short>(static_cast<int>((state >> 8) % (2 * amplitude + 1)) - amplitude);
    }
    return out;
}

TEST(SfxReverbFilter, MatchesTheFormulaAcrossBlocksAndChannelChanges) {
    struct Block {
        int64_t frames;
        unsigned channels;
    };
    // Short and long blocks, a channel change, and an empty block in between.
    const Block blocks[] = {{1000, 2}, {6000, 2}, {0, 2}, {300, 2}, {2000, 1}, {800, 2}};
    SfxReverbFilter filter(Record(0.5f, 0.7f));
    ReverbReference reference(0.7f);
    unsigned seed = 1;
    for (const auto& block : blocks) {
        std::vector<short> samples = Noise(static_cast<size_t>(block.frames) * block.channels, seed++, 20000);
        std::vector<short> expected = samples;
        filter.apply(samples.data(), block.frames, block.channels);
        reference.apply(expected.data(), block.frames, block.channels);
        // Equality is exact, so a change in the filter's precision or rounding fails here too.
        ASSERT_EQ(samples, expected) << block.frames << " frames, " << block.channels << " channels";
    }
}

TEST(SfxReverbFilter, LoudBlocksSaturateInsteadOfWrapping) {
    SfxReverbFilter filter(Record(0.5f, 10.0f));
    // With 2000 frames, shorter than the delay line, the first block meets only zeros and just
    // fills the line for the second.
    std::vector<short> first(2 * 2000);
    for (size_t i = 0; i < first.size(); ++i) first[i] = i % 2 ? -32000 : 32000;
    filter.apply(first.data(), 2000, 2);
    std::vector<short> second = first;
    for (size_t i = 0; i < second.size(); ++i) second[i] = i % 2 ? -32000 : 32000;
    filter.apply(second.data(), 2000, 2);
    // In the middle of the block the echo is at full strength.
    EXPECT_EQ(second[2 * 1000], 32767);
    EXPECT_EQ(second[2 * 1000 + 1], -32768);
    // A wrapped sample would change its sign, so the sign is checked over the whole block, ramps
    // included.
    for (size_t i = 0; i < second.size(); i += 2) ASSERT_GT(second[i], 0) << i;
    for (size_t i = 1; i < second.size(); i += 2) ASSERT_LT(second[i], 0) << i;
}

}  // namespace
