#pragma once
// An in-place filter over a block of interleaved 16-bit samples.
#include <cstdint>

#include "sfx_export.h"

namespace zarn::audio {

class SFX_API SfxAudioFilterInterface {
public:
    static constexpr float EPSILON = 0.001f;

    virtual ~SfxAudioFilterInterface();
    virtual void apply(short* samples, int64_t frames, unsigned int channels) = 0;
};

}  // namespace zarn::audio
