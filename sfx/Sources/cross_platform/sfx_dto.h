#pragma once
// One sound effect to be played: what, where, how loud, with which fades,
// pan, reverb and repeats, and in which song intervals it is active. A plain
// value that crosses threads by copy (queued signals carry it).
#include <compare>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <QMetaType>

#include "sfx/Sources/cross_platform/interval.h"
#include "sfx/Sources/cross_platform/sfx_type.h"
#include "sfx_export.h"

namespace zarn::audio::sfx {

class SFX_API SfxDto {
public:
    class SfxDtoBuilder;
    using IntervalList = std::vector<std::unique_ptr<IntervalInterface>>;

    // The builder's defaults; the meta-type system needs a default value.
    SfxDto();
    // Copies the song intervals listed; the pointers stay the caller's.
    SfxDto(std::string name, std::string outputPath, std::string effectId, std::string effectPath,
           std::vector<IntervalInterface*> intervals, SfxType type, int effectIdIndex, int repeats, uint16_t fadeIn,
           uint16_t fadeOut, float volume, float reverb, float pan, const std::string& eventId);
    SfxDto(const SfxDto& other);
    // Takes everything; the source's strings and intervals are left empty.
    SfxDto(SfxDto&& other) noexcept;
    // Copies every field but the event id, which stays the target's own:
    // assigning new settings to a stored record must not rename it.
    SfxDto& operator=(const SfxDto& other);
    // Takes everything, the event id included.
    SfxDto& operator=(SfxDto&& other) noexcept;
    ~SfxDto();

    static SfxDtoBuilder builder();

    const std::string& name() const { return name_; }
    const std::string& outputPath() const { return outputPath_; }
    const std::string& effectId() const { return effectId_; }
    const std::string& effectPath() const { return effectPath_; }
    const std::string& eventId() const { return eventId_; }
    const IntervalList& activeIntervals() const { return activeIntervals_; }
    SfxType type() const { return type_; }
    int effectIdIndex() const { return effectIdIndex_; }
    int repeats() const { return repeats_; }
    uint16_t fadeIn() const { return fadeIn_; }
    uint16_t fadeOut() const { return fadeOut_; }
    float volume() const { return volume_; }
    float reverb() const { return reverb_; }
    float pan() const { return pan_; }

    void setName(const std::string& value) { name_ = value; }
    void setOutputPath(const std::string& value) { outputPath_ = value; }
    void setEffectId(const std::string& value) { effectId_ = value; }
    void setEffectPath(const std::string& value) { effectPath_ = value; }
    void setEventId(const std::string& value) { eventId_ = value; }
    void setType(SfxType value) { type_ = value; }
    void setEffectIdIndex(int value) { effectIdIndex_ = value; }
    void setRepeats(int value) { repeats_ = value; }
    void setFadeIn(uint16_t value) { fadeIn_ = value; }
    void setFadeOut(uint16_t value) { fadeOut_ = value; }
    void setVolume(float value) { volume_ = value; }
    void setReverb(float value) { reverb_ = value; }
    void setPan(float value) { pan_ = value; }

    // Appends a copy of a song interval; anything else is ignored.
    void addActiveInterval(const IntervalInterface& interval);
    // True when one song interval of that index contains [start, end].
    // A sequence interval: std::runtime_error.
    bool isActiveInterval(const std::string& index, uint32_t start, uint32_t end) const;

    // Field by field: the four strings (bytes), type, effect-id index,
    // repeats, fades, then volume, reverb and pan (NaN is unordered). The
    // event id and the intervals take no part.
    std::partial_ordering operator<=>(const SfxDto& other) const;
    // Equivalent under <=>: a NaN level makes a record equal to nothing.
    bool operator==(const SfxDto& other) const;

private:
    std::string name_;
    std::string outputPath_;
    std::string effectId_;
    std::string effectPath_;
    std::string eventId_;
    IntervalList activeIntervals_;
    SfxType type_ = PRIMARY;
    int32_t effectIdIndex_ = 0;
    int32_t repeats_ = 0;
    uint16_t fadeIn_ = 0;
    uint16_t fadeOut_ = 0;
    float volume_ = 1.0f;
    float reverb_ = 0.0f;
    float pan_ = 0.5f;
};

class SFX_API SfxDto::SfxDtoBuilder {
public:
    SfxDtoBuilder();
    SfxDtoBuilder(const SfxDtoBuilder& other);
    SfxDtoBuilder(SfxDtoBuilder&&) noexcept;
    SfxDtoBuilder& operator=(const SfxDtoBuilder& other);
    SfxDtoBuilder& operator=(SfxDtoBuilder&&) noexcept;
    ~SfxDtoBuilder();

    SfxDtoBuilder& name(const std::string& value);
    SfxDtoBuilder& outputPath(const std::string& value);
    SfxDtoBuilder& effectId(const std::string& value);
    SfxDtoBuilder& effectPath(const std::string& value);
    SfxDtoBuilder& eventId(const std::string& value);
    SfxDtoBuilder& type(SfxType value);
    SfxDtoBuilder& effectIdIndex(int value);
    SfxDtoBuilder& repeats(int value);
    SfxDtoBuilder& fadeIn(uint16_t value);
    SfxDtoBuilder& fadeOut(uint16_t value);
    SfxDtoBuilder& volume(float value);
    SfxDtoBuilder& reverb(float value);
    SfxDtoBuilder& pan(float value);
    // Copies a song interval; anything else is ignored.
    SfxDtoBuilder& addActiveInterval(const IntervalInterface& interval);

    // A new record; ambient effects always repeat without end (-1). No field
    // is validated. The builder stays as it was.
    SfxDto build() const;

private:
    std::string name_;
    std::string outputPath_;
    std::string effectId_;
    std::string effectPath_;
    std::string eventId_;
    IntervalList activeIntervals_;
    SfxType type_ = PRIMARY;
    int32_t effectIdIndex_ = 0;
    int32_t repeats_ = 0;
    uint16_t fadeIn_ = 0;
    uint16_t fadeOut_ = 0;
    float volume_ = 1.0f;
    float reverb_ = 0.0f;
    float pan_ = 0.5f;
};

// One line: "SfxDto{'name': '...', ..., 'pan': 0.5}"; the event id is not written.
SFX_API std::ostream& operator<<(std::ostream& out, const SfxDto& dto);

}  // namespace zarn::audio::sfx

// Registered under this name when the library loads, with == and a < built from <=>.
Q_DECLARE_METATYPE(zarn::audio::sfx::SfxDto)
