#pragma once
// Records what the player core sends on the GUI bus. Each test that listens
// makes one GuiBus: it registers an id for every event the player core
// sends, starts the dispatch thread with a recorder and stops it again.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "core/Sources/notifications/gui_dispatcher.h"
#include "core/Sources/notifications/names.h"

namespace player_test {

enum Id {
    kPlayhead = 1,
    kBarBeat,
    kMeter,
    kTempo,
    kTempoScale,
    kMarker,
    kSongTitle,
    kKey,
    kTransposition,
    kPageNum,
    kStatusFlowControl,
    kClickResolution,
    kTargetTempo,
    kPlaybackStarted,
    kPlaybackStopped,
    kNoNextSong,
    kCaesura,
    kExceptionInThread,
    kOkay,
    kSentinel,
};

struct GuiEvent {
    int type = 0;
    int value = 0;
    std::string text;
    bool operator==(const GuiEvent&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const GuiEvent& e) {
    return out << "(" << e.type << ", " << e.value << ", \"" << e.text << "\")";
}

class GuiBus {
public:
    GuiBus() {
        const std::pair<const std::string*, int> ids[] = {
            {&notify::names::playhead, kPlayhead},
            {&notify::names::bar_beat, kBarBeat},
            {&notify::names::meter, kMeter},
            {&notify::names::tempo, kTempo},
            {&notify::names::tempo_scale, kTempoScale},
            {&notify::names::marker, kMarker},
            {&notify::names::song_title, kSongTitle},
            {&notify::names::key, kKey},
            {&notify::names::transposition, kTransposition},
            {&notify::names::page_num, kPageNum},
            {&notify::names::statusFlowControl, kStatusFlowControl},
            {&notify::names::statusClickResolution, kClickResolution},
            {&notify::names::statusTargetTempo, kTargetTempo},
            {&notify::names::playback_started, kPlaybackStarted},
            {&notify::names::playback_stopped, kPlaybackStopped},
            {&notify::names::no_next_song, kNoNextSong},
            {&notify::names::caesura, kCaesura},
            {&notify::names::exceptionInThread, kExceptionInThread},
            {&notify::names::okay, kOkay},
            {&notify::names::statusPulse, kSentinel},
        };
        for (const auto& [name, id] : ids) notify::guiDispatcher.RegisterEventType(*name, id);
        notify::guiDispatcher.SetEventFuncAndStartDispatchThread(
            [this](int type, int value, const char* text, void*) {
                std::lock_guard lock(mutex_);
                events_.push_back({type, value, text});
                changed_.notify_all();
            },
            nullptr);
    }
    ~GuiBus() { notify::guiDispatcher.Shutdown(); }
    GuiBus(const GuiBus&) = delete;
    GuiBus& operator=(const GuiBus&) = delete;

    // Everything sent before this call, in order, taken out of the record. A lost event fails the test after a generous timeout instead
    // of hanging it.
    std::vector<GuiEvent> Drain() {
        notify::guiDispatcher.SendStatusPulse();
        std::unique_lock lock(mutex_);
        const bool arrived = changed_.wait_for(lock, std::chrono::seconds(30), [&] {
            for (const auto& e : events_) {
                if (e.type == kSentinel) return true;
            }
            return false;
        });
        EXPECT_TRUE(arrived) << "the GUI bus did not deliver its events";
        std::vector<GuiEvent> drained;
        auto it = events_.begin();
        for (; it != events_.end() && it->type != kSentinel; ++it) drained.push_back(*it);
        // Events sent after the sentinel stay for the next drain.
        events_.erase(events_.begin(), it == events_.end() ? it : it + 1);
        return drained;
    }

    // The drained events of one kind.
    std::vector<GuiEvent> DrainOf(int type) {
        std::vector<GuiEvent> of;
        for (const auto& e : Drain()) {
            if (e.type == type) of.push_back(e);
        }
        return of;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<GuiEvent> events_;
};

}  // namespace player_test
