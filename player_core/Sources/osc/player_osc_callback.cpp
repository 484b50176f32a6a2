#include "player_core/Sources/osc/player_osc_callback.h"

namespace zarn {

PlayerOscCallback::~PlayerOscCallback() = default;

void PlayerOscCallback::SetDefaultDestinationPort(unsigned short /*port*/) {}

}  // namespace zarn
