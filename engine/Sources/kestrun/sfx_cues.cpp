#include "engine/Sources/kestrun/sfx_cues.h"

namespace ke2 {

SfxCues::~SfxCues() = default;

}  // namespace ke2
