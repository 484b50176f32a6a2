#pragma once
// Told what the flow control shows the operator, as it happens: each status
// it queues for the GUI's status line and each vamp indication it sends. The
// GUI gets the same through gui::GuiUpdate and notify::guiDispatcher; an
// observer sees them without waiting for the listener to reach the tick.
// Used by FlowStepper's reports and by tests.
#include <string>

#include "zarn_player_core_export.h"

class ZARN_PLAYER_CORE_API FlowControlObserver {
public:
    FlowControlObserver() = default;
    FlowControlObserver(const FlowControlObserver&) = default;
    FlowControlObserver& operator=(const FlowControlObserver&) = default;
    virtual ~FlowControlObserver();

    // A status ("Vamp", "Repeat", "Skip", "Caesura" or "") queued at the
    // tick; called without the flow control's locks.
    virtual void OnStatusQueued(const std::string& type, int count, unsigned int tick);
    // Vamp on or off as sent to the GUI; sent after every advance, so the
    // same value comes again and again. Called under the state lock: do not
    // call back into the flow control.
    virtual void OnVampIndication(bool on);
};
