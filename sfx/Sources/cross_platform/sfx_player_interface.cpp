/*
 * Holds the out-of-line definition of the interface's virtual destructor.
 */
#include "sfx/Sources/cross_platform/sfx_player_interface.h"

namespace zarn::audio {

SfxPlayerInterface::~SfxPlayerInterface() = default;

}  // namespace zarn::audio
