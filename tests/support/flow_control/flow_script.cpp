/*
 * Drives the stepper one step at a time and, after each step that moved or held, fires the
 * script's actions due at that moment. An end, or a hold that no action answers, stops the run
 * early.
 */
#include "tests/support/flow_control/flow_script.h"

#include <map>
#include <utility>

namespace zarn::test {

FlowStepper::Outcome RunFlowScript(FlowStepper& stepper, FlowPlayer& player, const std::vector<FlowAction>& script,
                                   std::size_t maxSteps) {
    std::map<std::pair<unsigned int, bool>, int> passes;
    bool wasHeld = false;
    for (std::size_t i = 0; i < maxSteps; ++i) {
        const FlowStepper::Step step = stepper.StepOnce();
        if (step.outcome == FlowStepper::Outcome::Ended) return step.outcome;
        const bool held = step.outcome == FlowStepper::Outcome::Held;
        if (held && wasHeld) return step.outcome;  // still held: nothing was due
        wasHeld = held;
        // A step that neither moved nor held must not count as a pass.
        if (!held && step.to == step.from) continue;
        const auto moment = std::make_pair(step.to, held);
        // Counts start at 1, separately for playing and holding. With at = 3840 and pass = 2, the
        // first arrival at 3840 does nothing and the second fires the action.
        const int pass = ++passes[moment];
        bool acted = false;
        for (const FlowAction& action : script) {
            if (action.at != moment.first || action.whenHeld != held || action.pass != pass) continue;
            acted = true;
            if (action.kind == FlowAction::Continue) {
                player.FlowControlExit();
            } else {
                player.Seek(action.target);
            }
        }
        if (held && !acted) return step.outcome;
        if (acted) wasHeld = false;
    }
    return FlowStepper::Outcome::Played;
}

}  // namespace zarn::test
