// ShowControl: what happens at the end of a loop region, jumps, and the
// operator's Continue while playing.
#include <mutex>

#include "player_core/Sources/flow_control/show_control.h"

void ShowControl::ProcessLoopEventsAtCurrentTickIndex() {
    // Several regions may end at one tick; each pass handles the first and
    // either removes it or jumps away, so the list's size bounds the passes.
    std::size_t passes = 0;
    {
        std::lock_guard lock(stateLock_);
        passes = loopEvents_.GetEntryCount() + 1;
    }
    for (; passes > 0; --passes) {
        std::unique_lock lock(stateLock_);
        if (loopEvents_.IsEmpty()) return;
        LoopEvent& first = loopEvents_.GetFirstLoopEvent();
        if (tickIndex_ != first.endTick) return;
        if (first.code == CL::Fermata::evt_code) {
            lock.unlock();
            DoExpireFermata();
            continue;
        }
        if (first.maxCount != 0 && first.count >= first.maxCount) {
            if (first.code == CL::Vamp::evt_code) {
                loopEvents_.RemoveVamp();
                // Off only when no other vamp or skip region goes on, so the
                // GUI's indication does not blink between two nested vamps.
                SendVampIndication_(loopEvents_.GetHasVampOrFermata());
            } else {
                lock.unlock();
                DoRepeatOff();
            }
            continue;
        }
        first.count += 1;
        const unsigned int start = first.startTick;
        FindNextControlEventOnSeek(start, true);
        const kit::LockReference<std::recursive_mutex> held(lock);
        SetJump(start, held, true);
    }
}

void ShowControl::DoRepeatOff() {
    {
        std::lock_guard lock(stateLock_);
        loopEvents_.RemoveCanceledEventsEndingOnOrBefore(tickIndex_);
        if (!loopEvents_.IsEmpty()) loopEvents_.RemoveFirstLoopEvent();
    }
    CheckForRemainingVampRepeatOrFermata();
}

void ShowControl::DoExpireFermata() {
    {
        std::lock_guard lock(stateLock_);
        fermataActive_ = false;
        loopEvents_.RemoveFermata();
    }
    CheckForRemainingVampRepeatOrFermata();
}

void ShowControl::SetJump(unsigned int tick, const kit::LockInterface& /*locks*/, bool loop) {
    std::lock_guard lock(stateLock_);
    preJumpTickIndex_ = tickIndex_;
    jump_ = true;
    jumpForVampRepeatOrCut_ = loop;
    tickIndex_ = tick;
    lastJumpTargetTickIndex_ = tick;
    GetHowToPlay().Seek(tick);
    loopEvents_.RemoveCanceledEventsStartingAfter(tick);
    ExpireOutOfRangeCaesuras(tick);
}

void ShowControl::FlowControlExit() {
    if (GetFermata()) {
        DoFlowControlExit_();
        return;
    }
    std::unique_lock lock(stateLock_);
    if (!caesuraQueue_.empty()) {
        const unsigned int caesura = caesuraQueue_.front().GetTickIndex();
        if (!loopEvents_.GetHasVamp() || caesura < loopEvents_.GetFirstVampLoopEvent().endTick) {
            // The held caesura is released. Its reached flag goes with it, or
            // the next caesura would be taken as already reached and not hold.
            if (caesuraReached_ && caesuraTickIndex_ == caesura) {
                caesuraReached_ = false;
                caesuraPost_ = false;
            }
            caesuraQueue_.pop_front();
            lock.unlock();
            CheckForRemainingVampRepeatOrFermata();
            return;
        }
    }
    // The vamp plays to its end once more and is not repeated.
    loopEvents_.CancelVamp();
    lock.unlock();
    CheckForRemainingVampRepeatOrFermata();
}

void ShowControl::DoFlowControlExit_() {
    std::unique_lock lock(stateLock_);
    if (fermataActive_) {
        if (HasPendingCaesura()) {
            fermataCanceledCaesura_ = true;
            caesuraReached_ = false;
            caesuraPost_ = false;
        }
        fermataActive_ = false;
        SendVampIndication_(false);
        const unsigned int end = activeFermata_ ? activeFermata_->end() : tickIndex_;
        const unsigned int target = GetCaesuraTickIndexAlignedWithClock(end);
        lock.unlock();
        // Playback skips to the end of the skip region.
        Seek(target);
        return;
    }
    loopEvents_.RemoveCanceledEventsEndingOnOrBefore(tickIndex_);
    loopEvents_.RemoveVamp();
    lock.unlock();
    CheckForRemainingVampRepeatOrFermata();
}
