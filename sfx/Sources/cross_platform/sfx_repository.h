#pragma once
// The store of sound-effect definitions that the player controller plays
// from. The std::any arguments carry an event id.
#include <any>
#include <optional>
#include <string>
#include <vector>

#include "sfx/Sources/cross_platform/sfx_dto.h"
#include "sfx_export.h"

namespace zarn::audio {

class SFX_API SfxRepository {
public:
    virtual ~SfxRepository();
    virtual void Save(sfx::SfxDto dto) = 0;
    virtual std::vector<sfx::SfxDto> Get() = 0;
    virtual std::optional<sfx::SfxDto> GetById(std::any id) = 0;
    virtual void Update(std::any id, sfx::SfxDto dto) = 0;
    virtual void Delete(std::any id) = 0;
    // A new event id, consumed.
    virtual std::string GenerateEventId() = 0;
    // The id the next GenerateEventId() will give, not consumed.
    virtual std::string PreviewEventId() = 0;
};

}  // namespace zarn::audio
