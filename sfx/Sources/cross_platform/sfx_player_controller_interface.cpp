#include "sfx/Sources/cross_platform/sfx_player_controller_interface.h"

namespace zarn::audio {

SfxPlayerControllerInterface::~SfxPlayerControllerInterface() = default;

}  // namespace zarn::audio
