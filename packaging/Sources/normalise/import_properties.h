#pragma once
// The import's properties a normalised file is written for: with them the
// show plays as the file's own player plays it (each track on the channel
// its name assigns, every controller kept, one tick's messages in the
// file's order).
#include "core/Sources/import/cl_generation_properties.h"

namespace zarn::packaging {

CL::CLGenerationProperties ImportPropertiesForNormalisedFiles();

}  // namespace zarn::packaging
