/*
 * Default bodies for the cue interface: a plain destructor and an empty Shutdown.
 */
#include "engine/Sources/kestrun/sfx_cues.h"

namespace ke2 {

SfxCues::~SfxCues() = default;
void SfxCues::Shutdown() {}

}  // namespace ke2
