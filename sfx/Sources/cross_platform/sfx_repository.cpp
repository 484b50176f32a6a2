#include "sfx/Sources/cross_platform/sfx_repository.h"

namespace zarn::audio {
SfxRepository::~SfxRepository() = default;
}  // namespace zarn::audio
