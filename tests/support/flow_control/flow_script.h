#pragma once
// Plays a loaded song with a FlowStepper and makes the operator's calls at
// scripted moments, for scenario tables:
//
//   RunFlowScript(stepper, rig.Player(), {{FlowAction::Continue, 2500, 3}});
//
// A moment is a tick and a pass: the n-th time a played step ends at the
// tick, or, with whenHeld, the n-th time the music starts to hold there.
// Continue is Player::FlowControlExit (the player's state decides what it
// does); Seek is Player::Seek(target).
#include <cstddef>
#include <vector>

#include "player_core/Sources/flow_control/flow_stepper.h"
#include "tests/support/flow_control/flow_player.h"

namespace zarn::test {

struct FlowAction {
    enum Kind { Continue, Seek };
    Kind kind = Continue;
    unsigned int at = 0;
    int pass = 1;
    bool whenHeld = false;
    unsigned int target = 0;
};

// Steps until the song ends, or the music holds with no action due, or
// maxSteps steps were made; returns the last step's outcome.
FlowStepper::Outcome RunFlowScript(FlowStepper& stepper, FlowPlayer& player, const std::vector<FlowAction>& script,
                                   std::size_t maxSteps = 20000);

}  // namespace zarn::test
