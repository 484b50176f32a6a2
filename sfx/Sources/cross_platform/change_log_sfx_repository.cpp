#include "sfx/Sources/cross_platform/change_log_sfx_repository.h"

#include <iostream>
#include <memory>
#include <stdexcept>

#include "core/Sources/changelog/active_change_log.h"
#include "core/Sources/changelog/editor.h"
#include "core/Sources/changelog/sfx.h"
#include "core/Sources/changelog/sfx_properties.h"

namespace zarn::audio {
namespace {

// A copy of the first show-wide effect with that event id, taken under the
// writer lock and released before the caller goes on to the editor.
template <typename Matches>
std::optional<CL::Sfx> FindStoredCopy(Matches&& matches) {
    ActiveChangeLogExclusive lock;
    for (const std::unique_ptr<CL::Sfx>& stored : lock.Get().GetSoundEffects()) {
        if (matches(stored->EventId())) return *stored;
    }
    return std::nullopt;
}

}  // namespace

ChangeLogSfxRepository::ChangeLogSfxRepository() = default;
ChangeLogSfxRepository::ChangeLogSfxRepository(CL::Editor* editor) : editor_(editor) {}
ChangeLogSfxRepository::ChangeLogSfxRepository(const ChangeLogSfxRepository&) = default;
ChangeLogSfxRepository& ChangeLogSfxRepository::operator=(const ChangeLogSfxRepository&) = default;
ChangeLogSfxRepository::~ChangeLogSfxRepository() = default;

CL::Editor& ChangeLogSfxRepository::EditorOrThrow_() const {
    if (editor_ == nullptr) throw std::logic_error("ChangeLogSfxRepository has no editor");
    return *editor_;
}

sfx::SfxDto ChangeLogSfxRepository::MapToDto(const CL::Sfx* event) {
    return MapToDto(event->sfx_properties(), event->EventId(), PRIMARY);
}

sfx::SfxDto ChangeLogSfxRepository::MapToDto(const CL::SfxProperties& properties, const std::string& eventId,
                                             SfxType type) {
    return sfx::SfxDto::builder()
        .name(properties.name())
        .effectId(properties.effectId())
        .effectPath(properties.effectId() + ".sfx")
        .type(type)
        .volume(properties.volume())
        .fadeIn(properties.fadeInMs())
        .fadeOut(properties.fadeOutMs())
        .repeats(properties.repeats())
        .eventId(eventId)
        .pan(properties.pan())
        .reverb(properties.reverb())
        .build();
}

CL::Sfx ChangeLogSfxRepository::MapToEvent(const sfx::SfxDto& dto) {
    CL::SfxProperties properties;
    properties.setEffectId(dto.effectId());
    properties.setEffectIdIndex(dto.effectIdIndex());
    properties.setName(dto.name());
    properties.setVolume(dto.volume());
    properties.setPan(dto.pan());
    properties.setReverb(dto.reverb());
    properties.setFadeInMs(dto.fadeIn());
    properties.setFadeOutMs(dto.fadeOut());
    properties.setOutputPath(dto.outputPath());
    properties.setRepeats(dto.repeats());
    std::cout << "event id " << dto.eventId() << std::endl;
    return CL::Sfx(0, dto.eventId(), properties);
}

void ChangeLogSfxRepository::Save(sfx::SfxDto dto) {
    CL::Editor& editor = EditorOrThrow_();
    editor.AddSoundEffect(MapToEvent(dto));
}

std::vector<sfx::SfxDto> ChangeLogSfxRepository::Get() {
    std::vector<sfx::SfxDto> result;
    ActiveChangeLogExclusive lock;
    const CL::ChangeLog::SoundEffectVector& effects = lock.Get().GetSoundEffects();
    result.reserve(effects.size());
    for (const std::unique_ptr<CL::Sfx>& stored : effects) result.push_back(MapToDto(stored.get()));
    return result;
}

std::optional<sfx::SfxDto> ChangeLogSfxRepository::GetById(std::any id) {
    const auto* wanted = std::any_cast<std::string>(&id);
    if (wanted == nullptr) {
        throw std::invalid_argument("ChangeLogSfxRepository::GetById requires a std::string for the event id");
    }
    for (sfx::SfxDto& dto : Get()) {
        if (dto.eventId() == *wanted) return std::move(dto);
    }
    return std::nullopt;
}

void ChangeLogSfxRepository::Update(std::any id, sfx::SfxDto dto) {
    CL::Editor& editor = EditorOrThrow_();
    // The cast happens per comparison: with nothing stored, nothing is compared.
    const std::optional<CL::Sfx> found =
        FindStoredCopy([&](const std::string& eventId) { return eventId == std::any_cast<const std::string&>(id); });
    if (!found) return;
    editor.EditSoundEffectSFXPropertyValues(*found, MapToEvent(dto).sfx_properties());
}

void ChangeLogSfxRepository::Delete(std::any id) {
    const auto* wanted = std::any_cast<std::string>(&id);
    if (wanted == nullptr) {
        throw std::invalid_argument("ChangeLogSfxRepository::Delete requires a std::string for the event id");
    }
    CL::Editor& editor = EditorOrThrow_();
    const std::optional<CL::Sfx> found =
        FindStoredCopy([&](const std::string& eventId) { return eventId == *wanted; });
    if (found) editor.DeleteSoundEffect(*found);
}

std::string ChangeLogSfxRepository::GenerateEventId() { return "sfx." + EditorOrThrow_().GetNextSfxEventIdSuffix(); }

std::string ChangeLogSfxRepository::PreviewEventId() { return EditorOrThrow_().PreviewNextSfxEventId(); }

}  // namespace zarn::audio
