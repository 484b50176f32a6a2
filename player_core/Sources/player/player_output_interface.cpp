/*
 * Gives the interface's virtual destructor its single definition, inside the library.
 */
#include "player_core/Sources/player/player_output_interface.h"

namespace zarn_audio {

PlayerOutputInterface::~PlayerOutputInterface() = default;

}  // namespace zarn_audio
