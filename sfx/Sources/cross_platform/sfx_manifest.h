#pragma once
// The stock sound effects installed with the library, described by
// "manifest.json" in <sound-effect data folder>/zarn_data/sfx. Read once at
// construction: which ids are stock effects, of which kind, where each file
// lies and under which name it is shown. Every listed file must exist.
#include <optional>
#include <string>
#include <unordered_map>

#include "sfx/Sources/cross_platform/sfx_type.h"
#include "sfx/Sources/cross_platform/sfx_vector.h"
#include "sfx_export.h"

namespace zarn::sfx {

class SFX_API SfxManifest {
public:
    // Loads the ambient list, then the primary list. No manifest file gives
    // an empty manifest, silently: a show that uses no stock effect needs none. A malformed manifest, an unsupported version, an
    // entry whose path leaves the effect folder or a missing effect file:
    // std::runtime_error, and no manifest exists.
    SfxManifest();
    SfxManifest(const SfxManifest&);
    SfxManifest& operator=(const SfxManifest&);
    virtual ~SfxManifest();

    audio::sfx::SfxVector SoundEffects() const { return soundEffects_; }
    audio::sfx::SfxVector AmbientEffects() const { return ambient_; }

    // Whether a manifest file was there to read.
    bool Found() const { return found_; }
    // The manifest file's path, whether it exists or not.
    static std::string FilePath();

    bool HasEffectId(const std::string& id) const;
    // The full path of the effect's file; the primary list answers first.
    std::optional<std::string> path(const std::string& id) const;
    // PRIMARY when the id is in the primary list, else AMBIENT when in the ambient list.
    std::optional<audio::SfxType> type(const std::string& id) const;
    // The first name registered for the id (the ambient list is read first).
    std::optional<std::string> displayName(const std::string& id) const;

private:
    void loadFromFile_(audio::SfxType type);

    std::unordered_map<std::string, std::string> displayNames_;
    audio::sfx::SfxVector ambient_;
    audio::sfx::SfxVector soundEffects_;
    bool found_ = false;
};

}  // namespace zarn::sfx
