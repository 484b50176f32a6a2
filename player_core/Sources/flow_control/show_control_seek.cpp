// ShowControl: seeks, the jump past a cut, and the resets. A seek leaves the
// flow control as if the advance had reached the target: the regions and
// countdowns that contain it are registered and a caesura at it holds.
#include <algorithm>
#include <mutex>

#include "core/Sources/notifications/callback_dispatcher.h"
#include "core/Sources/notifications/names.h"
#include "kit/lock_collection.h"
#include "player_core/Sources/flow_control/show_control.h"
#include "player_core/Sources/gui_update/gui_update.h"

// Puts the flow state at a target tick as the advance would have left it. Stale loop events and
// caesuras go first, then FindNextControlEventOnSeek walks the control events up to the tick and
// registers those still open. Seek reports a target inside a cut to the internal_cut listener,
// while RecoverySeek steps over cuts itself. The state is guarded by stateLock_, which is
// recursive and is released before the calls into the GUI updater.
bool ShowControl::Seek(unsigned int tick) {
    using Locks = kit::TwoLocks<std::recursive_mutex>;
    const kit::LockCollectionImpl<Locks> locks(Locks(seekLock_, stateLock_));
    // A seek does not keep a hold, unless the engine stopped at it.
    if (!caesuraPost_) {
        caesuraReached_ = false;
        caesuraPost_ = false;
    }
    tick = std::max(tick, startTickIndex_);
    lastSeekTickIndex_ = tick;
    if (fermataActive_) {
        locks.unlock();
        DoExpireFermata();
        locks.lock();
    }
    loopEvents_.RemoveCanceledEvents();
    loopEvents_.RemoveInactiveEvents(tick);
    // FindNextControlEventOnSeek compares only the front of the queue with the caesura at the
    // tick, so caesuras out of range must be gone before it runs.
    ExpireOutOfRangeCaesuras(tick);
    const auto [inCut, cutEnd] = FindNextControlEventOnSeek(tick, false);
    if (inCut) {
        locks.unlock();
        // Sent without locks: the player's handler seeks again on this thread.
        unsigned int end = cutEnd;
        notify::callbackDispatcher.Notify(notify::names::internal_cut, &end);
        return true;
    }
    locks.unlock();
    gui::GetGuiUpdate().Seek(tick);
    locks.lock();
    SetJump(tick, locks, false);
    locks.unlock();
    // Has to follow the updater's Seek, which clears the queued statuses: one queued earlier would
    // be lost.
    CheckForRemainingVampRepeatOrFermata();
    return false;
}

std::pair<bool, unsigned int> ShowControl::FindNextControlEventOnSeek(unsigned int tick, bool skipCaesuraCheck) {
    std::lock_guard lock(stateLock_);
    for (auto it = controlEventMap_.begin(); it != controlEventMap_.end() && it->first <= tick; ++it) {
        for (const auto& event : it->second) {
            // The start is inclusive and the end exclusive: an event from 960 to 1920 counts at
            // 960 and at 1919, but not at 1920.
            if (event->end() <= tick) continue;
            const uint8_t code = event->code();
            if (code == CL::Caesura::evt_code) {
                const auto& caesura = dynamic_cast<const CountdownCaesura&>(*event);
                if (std::find(caesuraQueue_.begin(), caesuraQueue_.end(), caesura) == caesuraQueue_.end()) {
                    caesuraQueue_.push_back(caesura);
                }
            } else if (code == CL::Cut::evt_code) {
                return {true, event->end()};
            } else if (code == CL::Fermata::evt_code) {
                if (!fermataActive_) InsertLoopEvent_(event);
            } else {
                InsertLoopEvent_(event);
            }
        }
    }
    if (skipCaesuraCheck || !caesuraCounter_.HasCaesuraAtTickIndex(tick)) return {false, 0};

    const CountdownCaesura caesura = caesuraCounter_.GetCountdownCaesuraAtTickIndex(tick);
    if (caesuraPost_) {
        // The engine stopped at this caesura and seeks back to it: it is
        // consumed, and "Caesura" is still shown at the tick.
        caesuraReached_ = false;
        caesuraPost_ = false;
        if (!caesuraQueue_.empty() && caesuraQueue_.front() == caesura) {
            // With the caesura popped, SendCaesuraCount relies on this flag and tick to report
            // "Caesura" here.
            seekToCaesura_ = true;
            seekToCaesuraTickIndex_ = tick;
            caesuraQueue_.pop_front();
        }
    } else {
        if (caesuraQueue_.empty()) {
            caesuraQueue_.push_back(caesura);
        } else if (!(caesuraQueue_.front() == caesura)) {
            caesuraQueue_.push_front(caesura);
        }
        caesuraReached_ = true;
        caesuraTickIndex_ = tick;
    }
    return {false, 0};
}

// Follows adjoining cuts: with cuts from 100 to 200 and from 200 to 300, tick 100 becomes 200 and
// then 300.
unsigned int ShowControl::FindFirstNonCut_(unsigned int tick) {
    // Each cut reported ends after the tick, so this ends.
    for (;;) {
        const auto [inCut, cutEnd] = FindNextControlEventOnSeek(tick, false);
        if (!inCut) return tick;
        tick = cutEnd;
    }
}

unsigned int ShowControl::RecoverySeek(unsigned int tick) {
    std::unique_lock state(stateLock_, std::defer_lock);
    std::unique_lock seek(seekLock_, std::defer_lock);
    std::lock(state, seek);
    tick = FindFirstNonCut_(std::max(tick, startTickIndex_));
    lastSeekTickIndex_ = tick;
    // Only stateLock_ is released, so the updater's mutex is not awaited with it held; seekLock_
    // stays taken until the return and keeps other seeks out.
    state.unlock();
    gui::GetGuiUpdate().Seek(tick);
    state.lock();
    SetJump(tick, kit::LockReference<std::recursive_mutex>(state), false);
    state.unlock();
    CheckForRemainingVampRepeatOrFermata();
    return tick;
}

// Finds only a cut that starts exactly at the tick: one from 960 to 1920 is not found at 1000. The
// end pointer may be null, and its target is left untouched when the answer is false.
bool ShowControl::HasCutAtTickIndex(unsigned int tick, unsigned int* end) {
    std::lock_guard lock(stateLock_);
    const auto it = controlEventMap_.find(tick);
    if (it == controlEventMap_.end()) return false;
    for (const auto& event : it->second) {
        if (event->code() != CL::Cut::evt_code) continue;
        if (end != nullptr) *end = event->end();
        return true;
    }
    return false;
}

void ShowControl::DoSkipAhead(unsigned int tick) {
    std::lock_guard lock(stateLock_);
    tickIndex_ = tick;
    GetHowToPlay().Seek(tick);
    loopEvents_.RemoveCanceledEventsStartingAfter(tick);
    ExpireOutOfRangeCaesuras(tick);
}

void ShowControl::ResetControlVariables() {
    std::lock_guard lock(stateLock_);
    caesuraTickIndex_ = 0;
    caesuraQueue_.clear();
    // With the queue empty no caesura can be held.
    caesuraReached_ = false;
    caesuraPost_ = false;
    // Left set, this would make SendCaesuraCount report "Caesura" at the old tick although the
    // queue is empty.
    seekToCaesura_ = false;
    seekToCaesuraTickIndex_ = 0;
    tickIndex_ = startTickIndex_;
    lastSeekTickIndex_ = 0;
    preJumpTickIndex_ = 0;
    lastJumpTargetTickIndex_ = 0;
    fermataActive_ = false;
    fermataCanceledCaesura_ = false;
    jump_ = false;
    jumpForVampRepeatOrCut_ = false;
    loopEvents_.Clear();
}

// The variables are reset first so that the seek meets no active fermata, old loop or queued
// caesura. ResetGuiUpdate comes last because it reads the tick the seek stored. Returns true when
// the start lies in a cut.
bool ShowControl::FullReset() {
    ResetControlVariables();
    const bool inCut = Seek(GetStartTickIndex());
    ResetGuiUpdate();
    return inCut;
}

void ShowControl::ResetGuiUpdate() {
    unsigned int tick = 0;
    {
        std::lock_guard lock(stateLock_);
        // The last seek is 0 after ResetControlVariables, so with a start of 480 this gives 480.
        tick = std::max(lastSeekTickIndex_, startTickIndex_);
    }
    gui::GetGuiUpdate().ResetAndSeekToTickIndex(tick);
}
