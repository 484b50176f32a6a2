// ShowControl: the advance. Before rendering a block the engine asks what
// lies between the tick it is about to render and the end of the block: a
// caesura to hold at, a cut to jump over, loop regions that begin, or the
// next control event.
#include <algorithm>
#include <mutex>

#include "player_core/Sources/flow_control/show_control.h"

namespace {

const CountdownCaesura& AsCaesura(const cmn::ZarnEvent& event) {
    // Only CountdownCaesura copies carry the caesura code in the map.
    return dynamic_cast<const CountdownCaesura&>(event);
}

}  // namespace

void ShowControl::FindNextControlEventOnAdvance(unsigned int tick, unsigned int limit) {
    DoFindNextControlEventOnAdvance_(tick, limit);
    CheckForRemainingVampRepeatOrFermata();
}

void ShowControl::DoFindNextControlEventOnAdvance_(unsigned int tick, unsigned int limit) {
    std::unique_lock lock(stateLock_);
    loopEvents_.RemoveInactiveEvents(tick);
    findNextControlEventResult_.Reset();
    lock.unlock();
    if (DetectCaesuraAtTickIndex_(tick)) return;
    lock.lock();

    auto next = controlEventMap_.lower_bound(tick);
    if (next != controlEventMap_.end() && next->first == tick) {
        // A copy: the lock is released below and a reload may replace the map.
        const ControlEventList events = next->second;
        bool caesuraQueued = false;
        for (const auto& event : events) {
            if (event->code() == CL::Caesura::evt_code) {
                const CountdownCaesura& caesura = AsCaesura(*event);
                if (std::find(caesuraQueue_.begin(), caesuraQueue_.end(), caesura) == caesuraQueue_.end()) {
                    caesuraQueue_.push_back(caesura);
                }
                caesuraQueued = true;
            } else if (event->code() == CL::Cut::evt_code) {
                // A cut wins over everything else that begins here.
                findNextControlEventResult_.cutHere = true;
                findNextControlEventResult_.nextControlTickIndex = event->end();
                return;
            }
        }
        if (caesuraQueued) {
            // A caesura without countdown is keyed at its own tick: it holds now.
            const bool holdsHere = !caesuraReached_ && caesuraQueue_.front().GetTickIndex() == tick;
            lock.unlock();
            if (holdsHere) {
                if (DetectCaesuraAtTickIndex_(tick)) return;
            } else {
                SendCounts();
            }
            lock.lock();
        }
        bool lastInserted = false;
        for (const auto& event : events) {
            const uint8_t code = event->code();
            if (code == CL::Vamp::evt_code || code == CL::Repeat::evt_code ||
                (code == CL::Fermata::evt_code && !fermataActive_)) {
                lastInserted = InsertLoopEvent_(event);
            }
        }
        if (lastInserted) {
            findNextControlEventResult_.loopStartsHere = true;
            findNextControlEventResult_.nextControlTickIndex = tick;
            return;
        }
        next = controlEventMap_.upper_bound(tick);
    }

    if (next == controlEventMap_.end()) {
        if (!AdvanceToCaesura(limit, -1)) findNextControlEventResult_.nextControlTickIndex = limit;
        return;
    }
    const unsigned int ahead = next->first;
    if (AdvanceToCaesura(limit, ahead)) return;
    if (ahead < limit) {
        findNextControlEventResult_.controlEventAhead = true;
        findNextControlEventResult_.nextControlTickIndex = ahead;
    } else {
        findNextControlEventResult_.nextControlTickIndex = limit;
    }
}

bool ShowControl::AdvanceToCaesura(unsigned int limit, int64_t bound) {
    std::lock_guard lock(stateLock_);
    const int64_t effective = (bound >= 0 && bound < static_cast<int64_t>(limit)) ? bound : limit;
    if (caesuraQueue_.empty() || caesuraReached_) return false;
    const unsigned int caesura = caesuraQueue_.front().GetTickIndex();
    if (static_cast<int64_t>(caesura) >= effective) return false;
    findNextControlEventResult_.controlEventAhead = true;
    findNextControlEventResult_.nextControlTickIndex = caesura;
    return true;
}

bool ShowControl::DetectCaesuraAtTickIndex_(unsigned int tick) {
    std::unique_lock lock(stateLock_);
    if (caesuraQueue_.empty()) return false;
    const unsigned int caesura = caesuraQueue_.front().GetTickIndex();
    if (tick == caesura) {
        if (caesuraReached_) return false;
        caesuraReached_ = true;
        caesuraPost_ = false;
        caesuraTickIndex_ = tick;
        findNextControlEventResult_.caesuraHere = true;
        lock.unlock();
        SendCounts();
        return true;
    }
    if (tick > caesura) {
        // The playhead passed it.
        caesuraQueue_.pop_front();
        caesuraPost_ = false;
        caesuraReached_ = false;
        return false;
    }
    lock.unlock();
    SendCounts();
    return false;
}

bool ShowControl::InsertLoopEvent_(const std::shared_ptr<const cmn::ZarnEvent>& event) {
    std::lock_guard lock(stateLock_);
    const bool inserted = loopEvents_.InsertLoopEvent(LoopEvent(*event));
    if (inserted && event->code() == CL::Fermata::evt_code) {
        fermataActive_ = true;
        activeFermata_ = event;
    }
    return inserted;
}
