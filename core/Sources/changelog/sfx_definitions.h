#pragma once
// Sound-effect definition files: one small JSON document per effect naming
// its asset, its output path and how it plays.
#include <string>

#include "core/Sources/changelog/sfx_properties.h"
#include "zarn_core_export.h"

namespace CL {

// Reads the definition at `path`; `label` names the effect in the messages.
// Keys: "name", "effect_id" (required), "output_path" (strings); "volume",
// "pan", "reverb" (numbers, as f32); "repeats" (as int), "fade_in",
// "fade_out" (milliseconds, as u16). A number with a fraction given for an
// integer is cut to its whole part. Absent keys keep the defaults of
// CL::SfxProperties. Each failure throws std::runtime_error:
//   no file:            "The SFX config file <path> does not exist so  sfxId <label> cannot be configured."
//   not JSON:           "The SFX identified as <label> has a parse error: <code> <text>"
//   no "effect_id":     "The SFX identified as <label> does not have a effect_id field."
//   a root that is not an object, a value of the wrong JSON type, or a number
//   outside its field:  "The SFX identified as <label> has an invalid <key>."
ZARN_CORE_API SfxProperties LoadSfxPropertiesFromJson(const std::string& label, const std::string& path);

}  // namespace CL
