/*
 * Lets a test drive cue code step by step and then read back what it asked for. RecordingCues
 * turns each fire, start, end and stop into a line of text stamped with midi_platform::NowNs, and
 * DueTimers holds callbacks against that same clock until FireDue runs those that are due. Both
 * guard their changing state with a mutex and hand out copies, so a result a test holds does not
 * change under it.
 */
#pragma once
// Sound-effect cue tests without a sound library: a recording ke2::SfxCues
// and a timer service that fires, when told, every timer due on the layer's
// fake clock.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/Sources/kestrun/sfx_cues.h"
#include "midi/Sources/platform/clock.h"
#include "midi/Sources/platform/timer_service.h"

namespace engine_test {

class RecordingCues : public ke2::SfxCues {
public:
    struct Call {
        std::string text;        // "fire a1 60", "start b1 0", "end b1 60", "stop"
        std::int64_t atNs = 0;   // the layer's clock when called
    };
    explicit RecordingCues(std::set<std::string> known = {"A", "B"}) : known_(std::move(known)) {}

    // Fire, StartAmbient and EndAmbient do not ask this, so they record effects outside known_
    // too.
    bool KnowsEffect(const std::string& effectId) override { return known_.count(effectId) != 0; }
    void Fire(const CL::Sfx& effect, unsigned delayMs) override { Add("fire " + effect.EventId(), delayMs); }
    void StartAmbient(const CL::SfxAmbient& region, unsigned delayMs) override {
        Add("start " + region.EventId(), delayMs);
    }
    void EndAmbient(const CL::SfxAmbient& region, unsigned delayMs) override { Add("end " + region.EventId(), delayMs); }
    void StopAll() override {
        std::lock_guard lock(mutex_);
        calls_.push_back({"stop", midi_platform::NowNs()});
    }

    std::vector<Call> Calls() {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    std::vector<std::string> Texts() {
        std::vector<std::string> texts;
        // Calls() takes the lock and returns a copy; holding mutex_ here as well would lock it
        // twice on one thread.
        for (const Call& call : Calls()) texts.push_back(call.text);
        return texts;
    }

private:
    void Add(const std::string& what, unsigned delayMs) {
        std::lock_guard lock(mutex_);
        calls_.push_back({what + " " + std::to_string(delayMs), midi_platform::NowNs()});
    }

    std::set<std::string> known_;
    std::mutex mutex_;
    std::vector<Call> calls_;
};

// Timers on the layer's clock, fired only by FireDue on the caller's thread.
class DueTimers : public midi_platform::TimerService {
public:
    bool BeginPeriod(unsigned) override { return true; }
    bool EndPeriod(unsigned) override { return true; }
    midi_platform::TimerId ScheduleOnce(unsigned delayMs, std::function<void()> fn) override {
        // 0 means refused and is not a usual id, as ++lastId_ starts at 1.
        if (delayMs < midi_platform::kMinimumTimerDelayMs || !fn) return 0;
        std::lock_guard lock(mutex_);
        const midi_platform::TimerId id = ++lastId_;
        // Widened before the product: 5000 ms is 5'000'000'000 ns, past 32 bits.
        pending_[id] = {midi_platform::NowNs() + std::int64_t{delayMs} * 1'000'000, std::move(fn)};
        delays_.push_back(delayMs);
        return id;
    }
    // False once FireDue has taken the timer, even while its callback is still running.
    bool Cancel(midi_platform::TimerId id) override {
        std::lock_guard lock(mutex_);
        return pending_.erase(id) != 0;
    }
    // Fires, in deadline order, every timer due by now.
    void FireDue() {
        for (;;) {
            std::function<void()> fn;
            {
                std::lock_guard lock(mutex_);
                // For equal deadlines the lowest id wins, so the timer scheduled first fires
                // first.
                auto due = std::min_element(pending_.begin(), pending_.end(), [](const auto& a, const auto& b) {
                    return a.second.deadlineNs < b.second.deadlineNs;
                });
                if (due == pending_.end() || due->second.deadlineNs > midi_platform::NowNs()) return;
                fn = std::move(due->second.fn);
                pending_.erase(due);
            }
            // Runs without the lock, so a callback may schedule or cancel timers; the next pass
            // searches afresh and sees the change.
            fn();
        }
    }
    std::size_t PendingCount() {
        std::lock_guard lock(mutex_);
        return pending_.size();
    }
    // Every accepted delay in order of scheduling, kept after the timer fires or is cancelled.
    std::vector<unsigned> Delays() {
        std::lock_guard lock(mutex_);
        return delays_;
    }

private:
    struct Timer {
        std::int64_t deadlineNs;
        std::function<void()> fn;
    };
    std::mutex mutex_;
    midi_platform::TimerId lastId_ = 0;
    std::map<midi_platform::TimerId, Timer> pending_;
    std::vector<unsigned> delays_;
};

}  // namespace engine_test
