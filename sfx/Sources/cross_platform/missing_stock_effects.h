#pragma once
// The stock effects a change log names that the stock manifest does not
// provide: such an effect is never played, and the operator hears of it in
// words once, naming it, instead of a line per manifest reader at every load.
#include <functional>
#include <string>
#include <vector>

#include "sfx/Sources/cross_platform/sfx_manifest.h"
#include "sfx_export.h"

namespace CL {
class ChangeLog;
}

namespace zarn::sfx {

struct MissingStockEffect {
    std::string effectId;
    std::vector<std::string> songs;  // where it is named, in song order
};

// The effects a change log names (one-shot effects and ambient regions)
// whose id `pick` takes, in the order they are first named, song by song.
SFX_API std::vector<MissingStockEffect> FindNamedEffects(const CL::ChangeLog& log,
                                                         const std::function<bool(const std::string&)>& pick);
// Those the manifest does not provide.
SFX_API std::vector<MissingStockEffect> FindMissingStockEffects(const CL::ChangeLog& log,
                                                                const SfxManifest& manifest);

// "\"A\" (song 1) and \"B\" (songs 2, 3)".
SFX_API std::string NamedEffectsList(const std::vector<MissingStockEffect>& effects);

// One message for all of them; empty when there are none.
SFX_API std::string MissingStockEffectsText(const std::vector<MissingStockEffect>& missing, bool manifestFound,
                                            const std::string& manifestPath);

}  // namespace zarn::sfx
