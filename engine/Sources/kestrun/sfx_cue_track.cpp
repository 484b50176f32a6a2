/*
 * Turns spans of song ticks into sound-effect calls that run when the music of that span is heard.
 * OnSpan and OnMusicEnd work out the calls and queue them in unheard_ under their fill number;
 * Heard releases the calls up to a fill, and each runs at once or from a one-shot timer. mutex_
 * guards the state and is released before an effect is fired, started or ended, while fireMutex_
 * keeps those calls one at a time. Where both are held, fireMutex_ is taken first. Cancel raises
 * generation_, which makes calls already released drop themselves.
 */
#include "engine/Sources/kestrun/sfx_cue_track.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "core/Sources/changelog/active_change_log.h"
#include "core/Sources/changelog/change_log.h"
#include "core/Sources/changelog/song_log.h"
#include "kit/cout_buffer.h"

namespace ke2 {

namespace {

// Compares by value because active_ holds copies: after a reload the same region is recognized in
// the new list.
bool SameRegion(const CL::SfxAmbient& a, const CL::SfxAmbient& b) {
    return a.EventId() == b.EventId() && a.start() == b.start() && a.end() == b.end();
}

}  // namespace

SfxCueTrack::SfxCueTrack(std::shared_ptr<midi_platform::TimerService> timers)
    : timers_(timers ? std::move(timers) : midi_platform::GetTimerService()) {}

SfxCueTrack::~SfxCueTrack() { Shutdown(); }

void SfxCueTrack::SetCues(std::shared_ptr<SfxCues> cues) {
    std::lock_guard lock(mutex_);
    cues_ = std::move(cues);
}

void SfxCueTrack::LoadSong(const std::string& songNumber) {
    std::vector<CL::Sfx> effects;
    std::vector<CL::SfxAmbient> regions;
    try {
        const ActiveChangeLogShared active;
        const std::shared_ptr<const CL::SongLog> song = active.Get().GetSongLog(songNumber);
        effects.assign(song->GetSfxs().begin(), song->GetSfxs().end());
        regions.assign(song->GetSfxAmbients().begin(), song->GetSfxAmbients().end());
    } catch (const std::exception&) {
        // No change log or no such song in it: the song has no effects.
        effects.clear();
        regions.clear();
    }
    Load(std::move(effects), std::move(regions));
}

void SfxCueTrack::Load(std::vector<CL::Sfx> effects, std::vector<CL::SfxAmbient> regions) {
    // CollectFires_ searches this list by tick, so it must be sorted; the stable sort keeps
    // effects on the same tick in their given order.
    std::stable_sort(effects.begin(), effects.end(),
                     [](const CL::Sfx& a, const CL::Sfx& b) { return a.abs_time() < b.abs_time(); });
    std::vector<Region> sorted;
    sorted.reserve(regions.size());
    for (CL::SfxAmbient& region : regions) {
        // Both ticks are read before the region is moved from.
        const unsigned int start = region.start();
        const unsigned int end = region.end();
        if (end <= start) continue;  // half a pair or empty: nothing to play over
        sorted.push_back({std::move(region), start, end});
    }
    std::stable_sort(sorted.begin(), sorted.end(), [](const Region& a, const Region& b) { return a.start < b.start; });
    std::lock_guard lock(mutex_);
    effects_ = std::move(effects);
    regions_ = std::move(sorted);
    // Makes the next span compare the regions still entered with the new list.
    contiguous_ = false;
}

bool SfxCueTrack::Allowed_(const std::string& effectId, SfxCues& cues) {
    // The cues said at the show's load which effects they cannot play.
    return cues.KnowsEffect(effectId);
}

// Takes ticks from "from" up to but not including "to": with spans 0-480 and 480-960, an effect at
// 480 fires once, in the second. The caller holds mutex_ and has checked cues_.
void SfxCueTrack::CollectFires_(unsigned int from, unsigned int to, std::vector<Call>& calls) {
    const auto first = std::lower_bound(effects_.begin(), effects_.end(), from,
                                        [](const CL::Sfx& e, unsigned int tick) { return e.abs_time() < tick; });
    for (auto it = first; it != effects_.end() && it->abs_time() < to; ++it) {
        if (Allowed_(it->sfx_properties().effectId(), *cues_)) calls.push_back({Call::Kind::Fire, it->abs_time(), *it, {}});
    }
}

void SfxCueTrack::WarnNoCuesOnce_() {
    if (warnedNoCues_) return;
    warnedNoCues_ = true;
    kit::CoutBuffer() << "WARNING: no sound-effect player: sound effects are not played" << kit::endl;
}

void SfxCueTrack::Collect_(unsigned int from, unsigned int to, std::vector<Call>& calls) {
    SfxCues& cues = *cues_;
    CollectFires_(from, to, calls);

    auto isActive = [this](const Region& region) {
        return std::any_of(active_.begin(), active_.end(),
                           [&](const Region& a) { return SameRegion(a.event, region.event); });
    };
    std::vector<Region> entering;
    if (contiguous_ && from == lastTo_) {
        // Following on: only regions starting in the span can be entered.
        const auto begin = std::lower_bound(regions_.begin(), regions_.end(), from,
                                            [](const Region& r, unsigned int tick) { return r.start < tick; });
        for (auto it = begin; it != regions_.end() && it->start < to; ++it) {
            if (!isActive(*it)) entering.push_back(*it);
        }
        for (auto it = active_.begin(); it != active_.end();) {
            // A region ends with the first span that begins at or after its end tick: given spans
            // 480-960 and 960-1440, one ending at 700 gets its End call at 960.
            if (it->end <= from) {
                calls.push_back({Call::Kind::End, from, {}, *it});
                it = active_.erase(it);
            } else {
                ++it;
            }
        }
    } else {
        // A jump, a new run or a reload: compare with every region.
        std::vector<Region> inside;
        // The list is sorted by start, so the first region starting at or after "to" ends the
        // search.
        for (auto it = regions_.begin(); it != regions_.end() && it->start < to; ++it) {
            if (it->end > from) inside.push_back(*it);
        }
        for (auto it = active_.begin(); it != active_.end();) {
            const bool stays = std::any_of(inside.begin(), inside.end(),
                                           [&](const Region& r) { return SameRegion(r.event, it->event); });
            // A region that also covers the new position plays on, with neither an End nor a
            // second Start.
            if (stays) {
                ++it;
            } else {
                calls.push_back({Call::Kind::End, from, {}, *it});
                it = active_.erase(it);
            }
        }
        for (const Region& region : inside) {
            if (!isActive(region)) entering.push_back(region);
        }
    }
    for (Region& region : entering) {
        // A refused effect never gets into active_, so no End call is made for it later.
        if (!Allowed_(region.event.sfx_properties().effectId(), cues)) continue;
        active_.push_back(region);
        // Entering in the middle starts at the span: a region 100-900 reached by a jump to 480
        // starts at 480.
        const unsigned int start = std::max(region.start, from);
        calls.push_back({Call::Kind::Start, start, {}, std::move(region)});
    }
    contiguous_ = true;
    lastTo_ = to;
}

void SfxCueTrack::OnSpan(unsigned int from, unsigned int to, std::uint64_t fill, const EventTiming& timing) {
    if (to <= from) return;
    std::lock_guard lock(mutex_);
    if (shutDown_) return;
    if (!cues_) {
        const bool any = !regions_.empty() || std::any_of(effects_.begin(), effects_.end(), [&](const CL::Sfx& e) {
                             return e.abs_time() >= from && e.abs_time() < to;
                         });
        if (any) WarnNoCuesOnce_();
        // lastTo_ is left as it was, so the next span in order does not count as following on and,
        // once cues are set, picks up regions already under way.
        return;
    }
    std::vector<Call> calls;
    Collect_(from, to, calls);
    Keep_(calls, fill, timing);
}

// Spans leave out their upper tick, so an effect at 960 is not in the span 480-960; the one-tick
// range 960-961 collects it here.
void SfxCueTrack::OnMusicEnd(unsigned int end, std::uint64_t fill, const EventTiming& timing) {
    std::lock_guard lock(mutex_);
    if (shutDown_) return;
    if (!cues_) {
        const bool any =
            std::any_of(effects_.begin(), effects_.end(), [end](const CL::Sfx& e) { return e.abs_time() == end; });
        if (any) WarnNoCuesOnce_();
        return;
    }
    std::vector<Call> calls;
    // Only the effects: an ambient region cannot start on the end tick.
    CollectFires_(end, end + 1, calls);
    // The regions still entered end with the music: no span after it
    // would end them, and the song's end stops nothing by itself.
    for (Region& region : active_) calls.push_back({Call::Kind::End, end, {}, std::move(region)});
    active_.clear();
    contiguous_ = false;
    Keep_(calls, fill, timing);
}

void SfxCueTrack::Keep_(std::vector<Call>& calls, std::uint64_t fill, const EventTiming& timing) {
    for (Call& call : calls) {
        // Rounds to the nearest whole: 1499 gives 1 and 1500 gives 2, while anything under 500
        // gives 0, which Dispatch_ runs without a timer.
        const unsigned offsetMs = (timing.DelayOf(call.tick) + 500U) / 1000U;
        unheard_.push_back({fill, offsetMs, std::move(call)});
    }
}

void SfxCueTrack::Heard(std::uint64_t fill) {
    std::vector<Unheard> due;
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(mutex_);
        // Calls of an earlier fill that was not reported go out too. Stopping at the first later
        // fill relies on fills being queued in rising order.
        while (!unheard_.empty() && unheard_.front().fill <= fill) {
            due.push_back(std::move(unheard_.front()));
            unheard_.pop_front();
        }
        // Read under the same lock that takes the calls out, so a Cancel coming after it makes
        // them stale.
        generation = generation_;
    }
    for (Unheard& cue : due) Dispatch_(cue.call, cue.offsetMs, generation);
}

void SfxCueTrack::Dispatch_(const Call& call, unsigned delayMs, std::uint64_t generation) {
    if (delayMs == 0) {
        Run_(call, 0, generation);
        return;
    }
    std::uint64_t ticket = 0;
    {
        std::lock_guard lock(mutex_);
        if (generation != generation_) return;  // cancelled meanwhile
        ticket = ++nextTicket_;
        // The ticket is entered before the timer exists, with 0 for an id not yet known, because
        // the callback may run before ScheduleOnce returns.
        pending_[ticket] = 0;
    }
    // The callback owns a copy of the call, since the original belongs to Heard and is gone by
    // then.
    const midi_platform::TimerId id = timers_->ScheduleOnce(delayMs, [this, ticket, delayMs, generation, call] {
        {
            std::lock_guard lock(mutex_);
            pending_.erase(ticket);
        }
        Run_(call, delayMs, generation);
    });
    {
        std::lock_guard lock(mutex_);
        const auto found = pending_.find(ticket);
        // A missing ticket means that the callback has run or Cancel has cleared it; storing the
        // id then would leave an entry nobody removes.
        if (found != pending_.end()) {
            if (id == 0) {
                pending_.erase(found);
            } else {
                found->second = id;
            }
        }
    }
    // The timer refused: better at once than never.
    if (id == 0) Run_(call, delayMs, generation);
}

// Holds fireMutex_ from the generation test to the end of the call. A call that had to wait while
// Cancel stopped the effects thus finds itself stale and cannot start a sound after StopAll.
void SfxCueTrack::Run_(const Call& call, unsigned delayMs, std::uint64_t generation) {
    std::lock_guard fire(fireMutex_);
    std::shared_ptr<SfxCues> cues;
    {
        std::lock_guard lock(mutex_);
        if (generation != generation_ || shutDown_) return;
        // The copy keeps the cues alive through the call even if SetCues replaces them meanwhile.
        cues = cues_;
    }
    if (!cues) return;
    try {
        switch (call.kind) {
            case Call::Kind::Fire:
                cues->Fire(call.effect, delayMs);
                break;
            case Call::Kind::Start:
                cues->StartAmbient(call.region.event, delayMs);
                break;
            case Call::Kind::End:
                cues->EndAmbient(call.region.event, delayMs);
                break;
        }
    } catch (const std::exception& error) {
        kit::CoutBuffer() << "WARNING: sound effect cue failed: " << error.what() << kit::endl;
    }
}

void SfxCueTrack::Cancel() {
    std::vector<midi_platform::TimerId> ids;
    std::shared_ptr<SfxCues> cues;
    {
        std::lock_guard lock(mutex_);
        ++generation_;
        for (const auto& [ticket, id] : pending_) {
            // An id of 0 belongs to a timer still being scheduled; it cannot be cancelled here,
            // but its callback fails the generation test in Run_.
            if (id != 0) ids.push_back(id);
        }
        pending_.clear();
        unheard_.clear();
        active_.clear();
        contiguous_ = false;
        cues = shutDown_ ? nullptr : cues_;
    }
    // Outside every lock: a cancel waits for a callback already running.
    for (const midi_platform::TimerId id : ids) timers_->Cancel(id);
    std::lock_guard fire(fireMutex_);  // a cue being called finishes first
    if (!cues) return;
    try {
        cues->StopAll();
    } catch (const std::exception& error) {
        kit::CoutBuffer() << "WARNING: stopping sound effects failed: " << error.what() << kit::endl;
    }
}

// Forgets the entered regions without End calls and leaves queued and scheduled calls to run. The
// next span compares with every region and may start a covering one again.
void SfxCueTrack::HandOver() {
    std::lock_guard lock(mutex_);
    active_.clear();
    contiguous_ = false;
}

void SfxCueTrack::Shutdown() {
    {
        std::lock_guard lock(mutex_);
        if (shutDown_) return;
    }
    // Comes before shutDown_ is set, because Cancel skips StopAll once it is.
    Cancel();
    std::lock_guard fire(fireMutex_);
    std::shared_ptr<SfxCues> cues;
    {
        std::lock_guard lock(mutex_);
        // Set with both mutexes held: a call in progress has finished, and a later one returns at
        // its test in Run_.
        shutDown_ = true;
        cues.swap(cues_);
    }
    if (!cues) return;
    try {
        cues->Shutdown();
    } catch (const std::exception& error) {
        kit::CoutBuffer() << "WARNING: shutting down sound effects failed: " << error.what() << kit::endl;
    }
}

std::size_t SfxCueTrack::PendingCount() {
    std::lock_guard lock(mutex_);
    // Counts calls waiting for Heard and calls waiting on a timer; one that Heard has taken out
    // but Dispatch_ has not yet scheduled is in neither.
    return pending_.size() + unheard_.size();
}

}  // namespace ke2
