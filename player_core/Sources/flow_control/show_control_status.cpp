// ShowControl: the vamp indication, the status line and the caesura queue's
// upkeep.
#include <algorithm>
#include <mutex>
#include <string>

#include "core/Sources/notifications/gui_dispatcher.h"
#include "player_core/Sources/flow_control/show_control.h"
#include "player_core/Sources/gui_update/gui_update.h"

// Chooses the flow-control status for the current tick and keeps the caesura queue current. A
// caesura at the tick takes precedence; otherwise the first loop event gives the text, which is
// empty when there is none. State is read under stateLock_ and the status is queued after that
// lock is released. Statuses then wait in the GUI updater for their tick, whereas the vamp
// indication is sent at once.
void ShowControl::CheckForRemainingVampRepeatOrFermata() {
    {
        std::lock_guard lock(stateLock_);
        SendVampIndication_(loopEvents_.GetHasVampOrFermata());
    }
    if (SendCounts()) return;

    std::string type;
    int count = 0;
    unsigned int tick = 0;
    {
        std::lock_guard lock(stateLock_);
        tick = tickIndex_;
        LoopStatus_(&type, &count);
    }
    QueueStatus_(type, count, tick);
}

// False while a vamp or repeat around the tick will jump back before the caesura is reached. For a
// repeat from 0 to 1920 on count 1 of 2, tick 960 and a caesura at 1920 give false; on count 2
// they give true. A caesura at 1440, inside the loop, gives true on either pass. A maxCount of 0
// means no limit.
bool ShowControl::CaesuraComesOnThisPass_(unsigned int tick, unsigned int caesura) const {
    for (const LoopEvent& loop : loopEvents_.GetEvents()) {
        if (loop.code != CL::Vamp::evt_code && loop.code != CL::Repeat::evt_code) continue;
        const bool loopsBack = !loop.canceled && (loop.maxCount == 0 || loop.count < loop.maxCount);
        if (loopsBack && loop.Contains(tick) && loop.endTick <= caesura) return false;
    }
    return true;
}

void ShowControl::LoopStatus_(std::string* type, int* count) {
    type->clear();
    *count = 0;
    if (loopEvents_.IsEmpty()) return;
    const LoopEvent& first = loopEvents_.GetFirstLoopEvent();
    if (first.code == CL::Vamp::evt_code) {
        *type = "Vamp";
        *count = first.count;
    } else if (first.code == CL::Repeat::evt_code) {
        *type = "Repeat";
        *count = first.count;
    } else if (first.code == CL::Fermata::evt_code) {
        *type = "Skip";
    }
}

bool ShowControl::SendCounts() { return SendCaesuraCount(); }

bool ShowControl::SendCaesuraCount() {
    std::unique_lock lock(stateLock_);
    const unsigned int tick = tickIndex_;
    if (seekToCaesura_) {
        if (seekToCaesuraTickIndex_ == tick) {
            lock.unlock();
            QueueStatus_("Caesura", 0, tick);
            return true;
        }
        seekToCaesura_ = false;
    }
    if (caesuraQueue_.empty() || caesuraQueue_.front().GetTickIndex() != tick) return false;
    CountdownCaesura& front = caesuraQueue_.front();
    // Nothing is queued a second time, but the answer is still true so that the caller does not
    // put a loop status at this tick.
    if (front.GetZeroCountHasBeenReported()) return true;
    // Marked before the unlock so that another thread cannot queue it again; front points into the
    // queue and must not be used after the unlock.
    front.SetZeroCountHasBeenReported();
    lock.unlock();
    QueueStatus_("Caesura", 0, tick);
    return true;
}

void ShowControl::ExpireOutOfRangeCaesuras(unsigned int tick) {
    std::lock_guard lock(stateLock_);
    std::erase_if(caesuraQueue_, [tick](const CountdownCaesura& caesura) {
        return !caesura.WithinCountdownRange(tick) && caesura.GetTickIndex() != tick;
    });
}

void ShowControl::OnCaesuraStop() {
    unsigned int tick = 0;
    {
        std::lock_guard lock(stateLock_);
        // Must be set before Seek, which would otherwise clear caesuraReached_ and hold at this
        // same caesura again.
        caesuraPost_ = true;
        tick = caesuraTickIndex_;
    }
    Seek(tick);
    ResetGuiUpdate();
}

void ShowControl::QueueStatus_(const std::string& type, int count, unsigned int tick) {
    gui::GetGuiUpdate().AddFutureStatusFlowControl(type, count, tick);
    if (FlowControlObserver* observer = observer_.load()) observer->OnStatusQueued(type, count, tick);
}

void ShowControl::SendVampIndication_(bool on) {
    if (on) {
        notify::guiDispatcher.SendVampOn();
    } else {
        notify::guiDispatcher.SendVampOff();
    }
    if (FlowControlObserver* observer = observer_.load()) observer->OnVampIndication(on);
}
