/*
 * Scales interleaved 16-bit samples in place, with the pan fixed at construction.
 */
#include "sfx/Sources/cross_platform/sfx_pan_filter.h"

#include <algorithm>

namespace zarn::audio {

// Without a record the pan is 0.5, which halves every channel.
SfxPanFilter::SfxPanFilter(std::shared_ptr<sfx::SfxDto> record, QObject* parent)
    : QObject(parent), pan_(record ? record->pan() : 0.5f) {}

SfxPanFilter::~SfxPanFilter() = default;

void SfxPanFilter::apply(short* samples, int64_t frames, unsigned int channels) {
    if (frames <= 0 || channels == 0) return;
    const float first = 1.0f - pan_;
    const float others = pan_;
    for (int64_t i = 0; i < frames; ++i) {
        short* frame = samples + i * channels;
        for (unsigned int j = 0; j < channels; ++j) {
            // Clamped before the cast, since converting an out-of-range float to short is
            // undefined. With pan 0.25, a first-channel sample of 1001 becomes 750.75 and is
            // stored as 750.
            const float value = std::clamp(frame[j] * (j == 0 ? first : others), -32768.0f, 32767.0f);
            frame[j] = static_cast<short>(value);  // truncates toward zero
        }
    }
}

}  // namespace zarn::audio
