#pragma once
// Records what a FlowStepper reports, in a form tests compare as text:
//   Trace():    "play 1920-3840", "loop 3840>1920", "seek 2500>5760",
//               "cut 1920>3840", "hold 3840", "end 7680"
//               (contiguous spans are merged into one "play");
//   Statuses(): "Repeat 1", "Repeat 2", " 0" (type and count; a status
//               equal to the one before it is left out);
//   StatusesAt(): the same with "@<tick>" appended, every queued one;
//   Vamp():     "on", "off" at each change of the vamp indication.
// Calls may come from any thread.
#include <mutex>
#include <string>
#include <vector>

#include "player_core/Sources/flow_control/flow_stepper.h"

namespace zarn::test {

class FlowTraceRecorder : public FlowStepReporter {
public:
    void OnSpan(unsigned int from, unsigned int to) override;
    void OnJump(unsigned int from, unsigned int to, JumpKind kind) override;
    void OnHold(unsigned int tick) override;
    void OnEnd(unsigned int tick) override;
    void OnStatusQueued(const std::string& type, int count, unsigned int tick) override;
    void OnVampIndication(bool on) override;

    std::vector<std::string> Trace() const;
    std::vector<std::string> Statuses() const;
    std::vector<std::string> StatusesAt() const;
    std::vector<std::string> Vamp() const;
    // Forgets everything recorded; the vamp indication is taken as off.
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<std::string> trace_;
    // The end of the last span, when the trace's last entry is that span.
    bool spanOpen_ = false;
    unsigned int spanStart_ = 0;
    std::vector<std::string> statuses_;
    std::vector<std::string> statusesAt_;
    std::vector<std::string> vamp_;
    bool vampOn_ = false;
};

}  // namespace zarn::test
