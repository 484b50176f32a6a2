#pragma once
// A soft-clipped echo of the filter's own earlier output, 5512 frames deep,
// faded in and out over 441 frames at both ends of every block.
#include <QObject>

#include <memory>
#include <vector>

#include "sfx/Sources/cross_platform/sfx_audio_filter_interface.h"
#include "sfx/Sources/cross_platform/sfx_dto.h"
#include "sfx_export.h"

namespace zarn::audio {

class SFX_API SfxReverbFilter : public QObject, public SfxAudioFilterInterface {
    Q_OBJECT
public:
    static constexpr int kDelayFrames = 5512;
    static constexpr int kRampFrames = 441;

    // Reads the amount once; the record is not kept.
    explicit SfxReverbFilter(std::shared_ptr<sfx::SfxDto> record, QObject* parent = nullptr);
    ~SfxReverbFilter() override;
    void apply(short* samples, int64_t frames, unsigned int channels) override;

private:
    float reverb_;
    // Indexed, never pushed or popped: a vector serves as the delay line and
    // is resized only when the channel count changes.
    std::vector<short> delay_;
};

}  // namespace zarn::audio
