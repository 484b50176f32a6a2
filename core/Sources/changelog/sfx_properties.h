#pragma once
// How a sound effect plays: which asset, on which output path, at what level,
// with which fades and repeats.
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>

#include "core/Sources/common/file_version.h"
#include "zarn_core_export.h"

namespace CL {

class ZARN_CORE_API SfxProperties {
public:
    SfxProperties();
    // The record of an event (fades only from major version 6); the effect id
    // index and the repeats are in no file and stay 0.
    SfxProperties(std::istream& in, const cmn::FileVersion& version);

    void WriteBinary(std::ostream& out, const cmn::FileVersion& version) const;

    const std::string& name() const { return name_; }
    const std::string& outputPath() const { return outputPath_; }
    const std::string& effectId() const { return effectId_; }
    int effectIdIndex() const { return effectIdIndex_; }
    float volume() const { return volume_; }
    float reverb() const { return reverb_; }
    float pan() const { return pan_; }
    uint16_t fadeInMs() const { return fadeInMs_; }
    uint16_t fadeOutMs() const { return fadeOutMs_; }
    int repeats() const { return repeats_; }

    // Values are stored as given; the sound-effect library interprets them.
    void setName(const std::string& value) { name_ = value; }
    void setOutputPath(const std::string& value) { outputPath_ = value; }
    void setEffectId(const std::string& value) { effectId_ = value; }
    void setEffectIdIndex(int value) { effectIdIndex_ = value; }
    void setVolume(float value) { volume_ = value; }
    void setReverb(float value) { reverb_ = value; }
    void setPan(float value) { pan_ = value; }
    void setFadeInMs(uint16_t value) { fadeInMs_ = value; }
    void setFadeOutMs(uint16_t value) { fadeOutMs_ = value; }
    void setRepeats(int value) { repeats_ = value; }

    // Levels within 1e-6 are equal; the effect id index and repeats do not count.
    bool operator==(const SfxProperties& other) const;

    std::string toString() const;

private:
    std::string name_;
    std::string outputPath_;
    std::string effectId_;
    int effectIdIndex_ = 0;
    float volume_ = 0.5f;
    float reverb_ = 0.0f;
    float pan_ = 0.5f;
    uint16_t fadeInMs_ = 0;
    uint16_t fadeOutMs_ = 0;
    int repeats_ = 0;
};

}  // namespace CL
