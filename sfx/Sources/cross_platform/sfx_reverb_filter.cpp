#include "sfx/Sources/cross_platform/sfx_reverb_filter.h"

#include <algorithm>
#include <cmath>

namespace zarn::audio {
namespace {

float Clip(float x) {
    const float magnitude = std::fabs(x);
    if (magnitude < 0.5f) return x;
    return (1.0f - std::exp(-2.0f * (magnitude - 0.5f))) * (x < 0.0f ? -1.0f : 1.0f);
}

}  // namespace

SfxReverbFilter::SfxReverbFilter(std::shared_ptr<sfx::SfxDto> record, QObject* parent)
    : QObject(parent), reverb_(record ? record->reverb() : 0.0f) {}

SfxReverbFilter::~SfxReverbFilter() = default;

void SfxReverbFilter::apply(short* samples, int64_t frames, unsigned int channels) {
    if (frames <= 0 || channels == 0) return;
    const size_t length = static_cast<size_t>(channels) * kDelayFrames;
    if (delay_.size() != length) delay_.resize(length, 0);

    size_t k = 0;
    for (int64_t i = 0; i < frames; ++i) {
        float ramp = 1.0f;
        if (i < kRampFrames) {
            ramp = static_cast<float>(i) / kRampFrames;
        } else if (i > frames - kRampFrames) {
            ramp = static_cast<float>(frames - i) / kRampFrames;
        }
        short* frame = samples + i * channels;
        for (unsigned int j = 0; j < channels; ++j) {
            const float s = frame[j] / 32767.0f;
            const float echo = Clip(delay_[k + j] / 32767.0f * 0.5f);
            const float out = std::clamp((echo * ramp * reverb_ + s) * 32767.0f, -32768.0f, 32767.0f);
            frame[j] = static_cast<short>(out);
            delay_[k + j] = frame[j];
        }
        k += channels;
        if (k >= length) k = 0;
    }
}

}  // namespace zarn::audio
