#pragma once
// The console player's run of a show: what it hears of the player on the
// GUI bus, and the loop that plays from the loaded song to the end of the
// show, standing in for the operator (Continue after a caesura's hold, Exit
// Vamp on a vamp's Nth pass, Play for the next song).
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

#include "engine/Sources/kestrun2/ke2_audio_interface.h"
#include "engine/play/pacing.h"
#include "engine/play/play_options.h"

namespace kestrun_play {

// One line to standard output, whole: the bus's thread and the main thread
// both report.
void PrintLine(const std::string& line);

// What the GUI bus told the console. Listening starts the bus's dispatch
// thread; notify::guiDispatcher.Shutdown() ends it.
class BusListener {
public:
    struct View {
        int songLoads = 0;
        bool noNextSong = false;
        // The flow control's status line: its type ("Vamp", "Caesura", ...)
        // and count.
        std::string statusType;
        int statusCount = 0;
    };

    // Registers the console's events, prints state changes, statuses and
    // song loads as they come.
    void Listen();
    View Now();
    // Returns once every event sent before the call has been handled; false
    // when the bus did not answer within ten seconds.
    bool CatchUp();

private:
    void Handle(int type, int value, const char* text);

    std::mutex mutex_;
    std::condition_variable caughtUp_;
    View view_;
    std::uint64_t fencesSent_ = 0;
    std::uint64_t fencesSeen_ = 0;
    std::string lastStatus_;
    std::string lastState_;
};

// Plays until the show ends, the time is up or `interrupted` is set; every
// time it counts is on `pacing`.
void PlayShow(zarn::Ke2AudioInterface& player, const Options& options, BusListener& bus, Pacing& pacing,
              const std::atomic<bool>& interrupted);

}  // namespace kestrun_play
