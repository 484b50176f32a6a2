#pragma once
// The console player as a main or a backup machine: the link's session over
// the player facade, the show's OSC cues through the link's cue gate, and the
// test hooks (a clock that drifts, a record of the ticks heard).
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <condition_variable>
#include <optional>
#include <string>
#include <thread>

#include "engine/Sources/kestrun2/ke2_audio_interface.h"
#include "engine/play/play_options.h"
#include "midi/Sources/platform/clock.h"
#include "player_core/Sources/osc/player_osc_callback.h"
#include "show_sync/Sources/cue_gate.h"
#include "show_sync/Sources/sync_session.h"
#include "show_sync/Sources/udp_link.h"

namespace kestrun_play {

// The steady clock running `ppm` parts per million fast: a second machine's
// sound card, for a test on one machine.
class DriftClock : public midi_platform::Clock {
public:
    explicit DriftClock(double ppm);
    std::int64_t NowNs() const override;
    void WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& condition,
                   std::int64_t deadlineNs) const override;
    // The steady clock's time of a moment of this clock.
    std::int64_t ToSteady(std::int64_t ns) const;

private:
    std::int64_t base_;
    double rate_;
};

// A cue's key on the link (its song, id and tick): the window's cues and the
// console's are known by the same keys, so a machine that takes over sends
// none the leader sent.
std::uint64_t CueKey(const std::string& song, const CL::Osc& cue);

// The show's OSC cues, each sent as "/zarn/cue" (song, cue id, tick) to one
// address, through the cue gate: a follower holds them back.
class ConsoleCues : public zarn::PlayerOscCallback {
public:
    ConsoleCues(const std::string& address, zarn::sync::CueGate& gate);
    void ExecuteEvent(const CL::Osc& cue, unsigned int delay) override;
    void EnqueueEvent(const CL::Osc& cue, unsigned int delay) override;
    void EnqueueSongEvents(const std::vector<CL::Osc>& cues, unsigned int delay,
                           const std::string& songNumber) override;
    // Also told of each cue sent (the leader's link passes its key on).
    void SetSession(zarn::sync::SyncSession* session) { session_.store(session); }

private:
    void Offer(const CL::Osc& cue, const std::string& song);
    zarn::sync::CueGate& gate_;
    zarn::sync::UdpLink link_{0};
    sockaddr_in to_{};
    std::atomic<zarn::sync::SyncSession*> session_{nullptr};
    std::string lastSong_;
};

// The transposition the change log in use holds at the song's tick (0: none).
int LoggedTransposition(const std::string& song, unsigned int tick);

// Writes "song tick ns semitones" for each tick the clock starts sounding (ns
// of the steady clock; the change log's transposition there).
class TickRecorder {
public:
    TickRecorder(const std::string& path, zarn::Ke2AudioInterface& player, const DriftClock* drift);
    ~TickRecorder();

private:
    std::atomic<bool> running_{true};
    std::thread thread_;
};

// The link's view of the console's player. A move to the leader's place is
// carried out by a thread of its own at its moment.
class ConsoleSyncedShow : public zarn::sync::SyncedShow {
public:
    explicit ConsoleSyncedShow(zarn::Ke2AudioInterface& player);
    ~ConsoleSyncedShow() override;
    // Ends the mover; before the player shuts down.
    void Stop();
    std::int64_t NowNs() override;
    zarn::sync::PlayState State() override;
    void Apply(const zarn::PlayerCommand& command) override;
    std::string ChangeLogBytes() override;
    std::string TakeChangeLog(const std::string& bytes) override;
    void Trim(double factor) override;
    std::int64_t MoveTo(const zarn::sync::PlayState& leader, const zarn::sync::LeaderTimeline& timeline,
                        std::int64_t leadNs) override;
    void CancelMove() override;
    void Said(const std::string& line) override;

private:
    struct Move {
        std::uint32_t tick = 0;
        std::int64_t dueNs = 0;
        // When the tick sounds on the leader (this machine's clock).
        std::int64_t soundNs = 0;
        bool play = false;  // not playing: the player stands there, and starts
    };
    void RunMoves_();
    // The first bar line at or after the tick (a beat when no bar line
    // follows).
    std::uint32_t NextBarLine_(const std::string& song, double tick);
    // Ticks a second at the tick, from the song's own time of its ticks.
    double TicksPerSecond_(unsigned int tick);

    zarn::Ke2AudioInterface& player_;
    std::mutex mutex_;
    double trim_ = 1.0;
    std::condition_variable moveChanged_;
    std::optional<Move> move_;
    bool stopping_ = false;
    std::thread mover_;
};

// Reads the shared key from its file (a line break at its end is not part
// of it); std::runtime_error naming the file when it cannot be read or is
// empty.
std::string ReadSyncKey(const std::string& path);

}  // namespace kestrun_play
