#pragma once
// Linear pan: channel 0 is scaled by 1 - pan, every other channel by pan.
#include <QObject>

#include <memory>

#include "sfx/Sources/cross_platform/sfx_audio_filter_interface.h"
#include "sfx/Sources/cross_platform/sfx_dto.h"
#include "sfx_export.h"

namespace zarn::audio {

class SFX_API SfxPanFilter : public QObject, public SfxAudioFilterInterface {
    Q_OBJECT
public:
    // Reads the pan once; the record is not kept.
    explicit SfxPanFilter(std::shared_ptr<sfx::SfxDto> record, QObject* parent = nullptr);
    ~SfxPanFilter() override;
    void apply(short* samples, int64_t frames, unsigned int channels) override;

private:
    float pan_;
};

}  // namespace zarn::audio
