#pragma once
// Sound-effect definitions kept as the show-wide sound effects of the active
// change log. Reads take the change log's writer lock for the read only;
// changes go through the show's editor, which takes that lock itself (the
// lock is not recursive, so it is never held across an editor call).
// Every operation reads the change log afresh; nothing is cached.
#include <any>
#include <optional>
#include <string>
#include <vector>

#include "sfx/Sources/cross_platform/sfx_repository.h"
#include "sfx/Sources/cross_platform/sfx_type.h"
#include "sfx_export.h"

namespace CL {
class Editor;
class Sfx;
class SfxProperties;
}  // namespace CL

namespace zarn::audio {

class SFX_API ChangeLogSfxRepository : public SfxRepository {
public:
    // Without an editor only Get and GetById work; the others throw
    // std::logic_error "ChangeLogSfxRepository has no editor".
    ChangeLogSfxRepository();
    // The editor is not owned and must outlive its use here.
    explicit ChangeLogSfxRepository(CL::Editor* editor);
    ChangeLogSfxRepository(const ChangeLogSfxRepository&);
    ChangeLogSfxRepository& operator=(const ChangeLogSfxRepository&);
    ~ChangeLogSfxRepository() override;

    void SetEditor(CL::Editor* editor) { editor_ = editor; }
    CL::Editor* GetEditor() const { return editor_; }

    // Every operation but the two id calls needs an active change log
    // (std::runtime_error when none is).

    // Appends a new show-wide effect; the record's event id must be set
    // (CL::EditorEditNotAllowed otherwise, nothing changes).
    void Save(sfx::SfxDto dto) override;
    // Every show-wide effect, in the change log's order. Output path,
    // effect-id index and intervals are not stored: they come back as the
    // builder's defaults; the effect path is the effect id and ".sfx".
    std::vector<sfx::SfxDto> Get() override;
    // std::invalid_argument unless `id` holds a std::string.
    std::optional<sfx::SfxDto> GetById(std::any id) override;
    // Gives the effect with that event id the record's properties; it keeps
    // its own id and tick. An unknown id changes nothing. A non-string id
    // fails with std::bad_any_cast once there is an effect to compare.
    void Update(std::any id, sfx::SfxDto dto) override;
    // std::invalid_argument unless `id` holds a std::string; an unknown id
    // changes nothing.
    void Delete(std::any id) override;
    std::string GenerateEventId() override;
    std::string PreviewEventId() override;

    // The record of a change-log effect: the event's id, the properties, the
    // effect path as the effect id and ".sfx", PRIMARY.
    static sfx::SfxDto MapToDto(const CL::Sfx* event);
    // The same for any event's properties (an ambient region: type AMBIENT).
    static sfx::SfxDto MapToDto(const CL::SfxProperties& properties, const std::string& eventId, SfxType type);

private:
    static CL::Sfx MapToEvent(const sfx::SfxDto& dto);
    CL::Editor& EditorOrThrow_() const;

    CL::Editor* editor_ = nullptr;
};

}  // namespace zarn::audio
