/*
 * Gives the otherwise purely virtual interface its out-of-line destructor.
 */
#include "player_core/Sources/commands/command_relay.h"

namespace zarn {

CommandRelay::~CommandRelay() = default;

}  // namespace zarn
