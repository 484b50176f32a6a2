/*
 * Implements the sound-effect record, its builder, its ordering and its text form. Whatever adds
 * or copies intervals goes through AppendCopy, so a record or builder owns its SongInterval
 * objects and shares none with its source; moves hand the list over instead. The builder collects
 * fields through chained setters, and build() passes them to the long constructor, which clones
 * the intervals once more. Copying, moving, comparing and printing list the fields by hand, so a
 * new field has to be added in each place. Nothing here locks, so each thread needs its own copy.
 */
#include "sfx/Sources/cross_platform/sfx_dto.h"

#include <stdexcept>
#include <utility>

namespace zarn::audio::sfx {
namespace {

// Records own only song intervals: anything else is dropped on the way in.
void AppendCopy(SfxDto::IntervalList& list, const IntervalInterface& interval) {
    // Both the type tag and the real class must say song: an interval that only claims to be one
    // is dropped by the cast below instead of being misread.
    if (interval.type() != SONG) return;
    const auto* song = dynamic_cast<const SongInterval*>(&interval);
    if (song == nullptr) return;
    // Rebuilt from its three values, so the copy is a plain SongInterval with its own lifetime.
    // Duplicates are not looked for: adding the same interval twice stores it twice.
    list.push_back(std::make_unique<SongInterval>(song->index(), song->start(), song->end()));
}

// A list of unique_ptr cannot be copied by the language, which is why the copy operations in this
// file are written out. Null entries are skipped, and order is kept.
SfxDto::IntervalList CopyIntervals(const SfxDto::IntervalList& source) {
    SfxDto::IntervalList copy;
    copy.reserve(source.size());
    for (const auto& interval : source) {
        if (interval) AppendCopy(copy, *interval);
    }
    return copy;
}

// Runs for its side effect during static initialisation; the returned id is not needed. Qt has to
// know the type by name before a queued signal can carry it.
[[maybe_unused]] const int kSfxDtoMetaType = qRegisterMetaType<SfxDto>("zarn::audio::sfx::SfxDto");

}  // namespace

SfxDto::SfxDto() = default;

SfxDto::SfxDto(std::string name, std::string outputPath, std::string effectId, std::string effectPath,
               std::vector<IntervalInterface*> intervals, SfxType type, int effectIdIndex, int repeats,
               uint16_t fadeIn, uint16_t fadeOut, float volume, float reverb, float pan, const std::string& eventId)
    : name_(std::move(name)),
      outputPath_(std::move(outputPath)),
      effectId_(std::move(effectId)),
      effectPath_(std::move(effectPath)),
      eventId_(eventId),
      type_(type),
      effectIdIndex_(effectIdIndex),
      repeats_(repeats),
      fadeIn_(fadeIn),
      fadeOut_(fadeOut),
      volume_(volume),
      reverb_(reverb),
      pan_(pan) {
    // Null pointers are tolerated and skipped. The pointers are only read during this loop, so the
    // caller may free the intervals as soon as the constructor returns.
    for (const IntervalInterface* interval : intervals) {
        if (interval != nullptr) AppendCopy(activeIntervals_, *interval);
    }
}

SfxDto::SfxDto(const SfxDto& other)
    : name_(other.name_),
      outputPath_(other.outputPath_),
      effectId_(other.effectId_),
      effectPath_(other.effectPath_),
      eventId_(other.eventId_),
      activeIntervals_(CopyIntervals(other.activeIntervals_)),
      type_(other.type_),
      effectIdIndex_(other.effectIdIndex_),
      repeats_(other.repeats_),
      fadeIn_(other.fadeIn_),
      fadeOut_(other.fadeOut_),
      volume_(other.volume_),
      reverb_(other.reverb_),
      pan_(other.pan_) {}

// std::exchange rather than a plain std::move, because a moved-from string is only promised to be
// valid, not empty. The numeric fields are copied, so the source keeps its type, repeats and
// levels.
SfxDto::SfxDto(SfxDto&& other) noexcept
    : name_(std::exchange(other.name_, {})),
      outputPath_(std::exchange(other.outputPath_, {})),
      effectId_(std::exchange(other.effectId_, {})),
      effectPath_(std::exchange(other.effectPath_, {})),
      eventId_(std::exchange(other.eventId_, {})),
      activeIntervals_(std::exchange(other.activeIntervals_, {})),
      type_(other.type_),
      effectIdIndex_(other.effectIdIndex_),
      repeats_(other.repeats_),
      fadeIn_(other.fadeIn_),
      fadeOut_(other.fadeOut_),
      volume_(other.volume_),
      reverb_(other.reverb_),
      pan_(other.pan_) {}

SfxDto& SfxDto::operator=(const SfxDto& other) {
    if (this == &other) return *this;
    // Cloned before any field is touched: if an allocation fails here, the target is still
    // unchanged. The move further down cannot fail.
    IntervalList intervals = CopyIntervals(other.activeIntervals_);
    name_ = other.name_;
    outputPath_ = other.outputPath_;
    effectId_ = other.effectId_;
    effectPath_ = other.effectPath_;
    activeIntervals_ = std::move(intervals);
    type_ = other.type_;
    effectIdIndex_ = other.effectIdIndex_;
    repeats_ = other.repeats_;
    fadeIn_ = other.fadeIn_;
    fadeOut_ = other.fadeOut_;
    volume_ = other.volume_;
    reverb_ = other.reverb_;
    pan_ = other.pan_;
    return *this;
}

SfxDto& SfxDto::operator=(SfxDto&& other) noexcept {
    if (this == &other) return *this;
    name_ = std::exchange(other.name_, {});
    outputPath_ = std::exchange(other.outputPath_, {});
    effectId_ = std::exchange(other.effectId_, {});
    effectPath_ = std::exchange(other.effectPath_, {});
    eventId_ = std::exchange(other.eventId_, {});
    activeIntervals_ = std::exchange(other.activeIntervals_, {});
    type_ = other.type_;
    effectIdIndex_ = other.effectIdIndex_;
    repeats_ = other.repeats_;
    fadeIn_ = other.fadeIn_;
    fadeOut_ = other.fadeOut_;
    volume_ = other.volume_;
    reverb_ = other.reverb_;
    pan_ = other.pan_;
    return *this;
}

SfxDto::~SfxDto() = default;

SfxDto::SfxDtoBuilder SfxDto::builder() { return SfxDtoBuilder(); }

void SfxDto::addActiveInterval(const IntervalInterface& interval) { AppendCopy(activeIntervals_, interval); }

// One interval has to cover the whole range, ends included. With a song interval 100 to 200, the
// range 120 to 200 is active and 150 to 201 is not; two neighbours 0 to 100 and 100 to 200 do not
// add up to cover 50 to 150.
bool SfxDto::isActiveInterval(const std::string& index, uint32_t start, uint32_t end) const {
    for (const auto& interval : activeIntervals_) {
        if (interval->type() == SEQUENCE) throw std::runtime_error("IntervalType::SEQUENCE not implemented yet");
        const auto* song = dynamic_cast<const SongInterval*>(interval.get());
        if (song == nullptr) continue;
        if (song->index() == index && song->start() <= start && song->end() >= end) return true;
    }
    return false;
}

// The first field that differs decides, so a smaller volume sorts first whatever reverb and pan
// say. The result is a partial ordering because of the three floats: a NaN volume gives unordered,
// which also counts as "!= 0" and is returned at once, before reverb and pan are looked at.
std::partial_ordering SfxDto::operator<=>(const SfxDto& other) const {
    if (auto c = name_ <=> other.name_; c != 0) return c;
    if (auto c = outputPath_ <=> other.outputPath_; c != 0) return c;
    if (auto c = effectId_ <=> other.effectId_; c != 0) return c;
    if (auto c = effectPath_ <=> other.effectPath_; c != 0) return c;
    if (auto c = type_ <=> other.type_; c != 0) return c;
    if (auto c = effectIdIndex_ <=> other.effectIdIndex_; c != 0) return c;
    if (auto c = repeats_ <=> other.repeats_; c != 0) return c;
    if (auto c = fadeIn_ <=> other.fadeIn_; c != 0) return c;
    if (auto c = fadeOut_ <=> other.fadeOut_; c != 0) return c;
    if (auto c = volume_ <=> other.volume_; c != 0) return c;
    if (auto c = reverb_ <=> other.reverb_; c != 0) return c;
    return pan_ <=> other.pan_;
}

// Unordered is not "== 0", so a record with a NaN level differs even from its own copy. Two
// records that differ only in event id or intervals are equal.
bool SfxDto::operator==(const SfxDto& other) const { return (*this <=> other) == 0; }

SfxDto::SfxDtoBuilder::SfxDtoBuilder() = default;

SfxDto::SfxDtoBuilder::SfxDtoBuilder(const SfxDtoBuilder& other)
    : name_(other.name_),
      outputPath_(other.outputPath_),
      effectId_(other.effectId_),
      effectPath_(other.effectPath_),
      eventId_(other.eventId_),
      activeIntervals_(CopyIntervals(other.activeIntervals_)),
      type_(other.type_),
      effectIdIndex_(other.effectIdIndex_),
      repeats_(other.repeats_),
      fadeIn_(other.fadeIn_),
      fadeOut_(other.fadeOut_),
      volume_(other.volume_),
      reverb_(other.reverb_),
      pan_(other.pan_) {}

SfxDto::SfxDtoBuilder::SfxDtoBuilder(SfxDtoBuilder&&) noexcept = default;

SfxDto::SfxDtoBuilder& SfxDto::SfxDtoBuilder::operator=(const SfxDtoBuilder& other) {
    // Copies into a temporary first and then moves it in, so a failed allocation leaves this
    // builder as it was. Unlike assignment between records, this carries the event id over too.
    if (this != &other) *this = SfxDtoBuilder(other);
    return *this;
}

SfxDto::SfxDtoBuilder& SfxDto::SfxDtoBuilder::operator=(SfxDtoBuilder&&) noexcept = default;
SfxDto::SfxDtoBuilder::~SfxDtoBuilder() = default;

SfxDto::SfxDtoBuilder& SfxDto::SfxDtoBuilder::name(const std::string& value) {
    name_ = value;
    return *this;
}
SfxDto::SfxDtoBuilder& SfxDto::SfxDtoBuilder::outputPath(const std::string& value) {
    outputPath_ = value;
    return *this;
}
SfxDto::SfxDtoBuilder& SfxDto::SfxDtoBuilder::effectId(const std::string& value) {
    effectId_ = value;
    return *this;
}
SfxDto::SfxDtoBuilder& SfxDto::SfxDtoBuilder::effectPath(const std::string& value) {
    effectPath_ = value;
    return *this;
}
SfxDto::SfxDtoBuilder& SfxDto::SfxDtoBuilder::eventId(const std::string& value) {
    eventId_ = value;
    return *this;
}
SfxDto::SfxDtoBuilder& SfxDto::SfxDtoBuilder::type(SfxType value) {
    type_ = value;
    return *this;
}
SfxDto::SfxDtoBuilder& SfxDto::SfxDtoBuilder::effectIdIndex(int value) {
    effectIdIndex_ = value;
    return *this;
}
SfxDto::SfxDtoBuilder& SfxDto::SfxDtoBuilder::repeats(int value) {
    repeats_ = value;
    return *this;
}
SfxDto::SfxDtoBuilder& SfxDto::SfxDtoBuilder::fadeIn(uint16_t value) {
    fadeIn_ = value;
    return *this;
}
SfxDto::SfxDtoBuilder& SfxDto::SfxDtoBuilder::fadeOut(uint16_t value) {
    fadeOut_ = value;
    return *this;
}
SfxDto::SfxDtoBuilder& SfxDto::SfxDtoBuilder::volume(float value) {
    volume_ = value;
    return *this;
}
SfxDto::SfxDtoBuilder& SfxDto::SfxDtoBuilder::reverb(float value) {
    reverb_ = value;
    return *this;
}
SfxDto::SfxDtoBuilder& SfxDto::SfxDtoBuilder::pan(float value) {
    pan_ = value;
    return *this;
}
SfxDto::SfxDtoBuilder& SfxDto::SfxDtoBuilder::addActiveInterval(const IntervalInterface& interval) {
    AppendCopy(activeIntervals_, interval);
    return *this;
}

// Can be called repeatedly: each call yields an independent record, and setters used in between
// affect only later ones.
SfxDto SfxDto::SfxDtoBuilder::build() const {
    // Borrowed pointers, valid because the builder outlives the call; the record's constructor
    // clones what they point to.
    std::vector<IntervalInterface*> intervals;
    intervals.reserve(activeIntervals_.size());
    for (const auto& interval : activeIntervals_) intervals.push_back(interval.get());
    // Decided here and not in the setters, so the order of type() and repeats() does not matter. A
    // builder with repeats 3 and type AMBIENT builds -1, yet still holds 3 and builds that once
    // its type is set to PRIMARY. Records changed later through setType() do not get this
    // treatment.
    const int repeats = type_ == AMBIENT ? -1 : repeats_;
    return SfxDto(name_, outputPath_, effectId_, effectPath_, std::move(intervals), type_, effectIdIndex_, repeats,
                  fadeIn_, fadeOut_, volume_, reverb_, pan_, eventId_);
}

// Levels follow the stream's own number format: with default settings a volume of 1.0 is written
// as 1 and a pan of 0.5 as 0.5.
std::ostream& operator<<(std::ostream& out, const SfxDto& dto) {
    out << "SfxDto{'name': '" << dto.name() << "'";
    out << ", 'outputPath': '" << dto.outputPath() << "'";
    out << ", 'effectId': '" << dto.effectId() << "'";
    out << ", 'effectPath': '" << dto.effectPath() << "'";
    out << ", 'activeIntervals': ";
    for (const auto& interval : dto.activeIntervals()) {
        if (const auto* song = dynamic_cast<const SongInterval*>(interval.get())) out << *song << ", ";
    }
    out << ", 'type': " << dto.type();
    out << ", 'effectIdIndex': " << dto.effectIdIndex();
    out << ", 'repeats': " << dto.repeats();
    out << ", 'fadeIn': " << dto.fadeIn();
    out << ", 'fadeOut': " << dto.fadeOut();
    out << ", 'volume': " << dto.volume();
    out << ", 'reverb': " << dto.reverb();
    out << ", 'pan': " << dto.pan();
    return out << "}";
}

}  // namespace zarn::audio::sfx
