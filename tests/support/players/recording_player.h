#pragma once
// A player and a flow control that record what they are asked, for tests and
// benchmarks of the player core. Header-only: link zarn_player_core.
//
//   zarn::test::CallLog log;
//   zarn::test::RecordingPlayer player(show, log);
//   player.LoadNewChangeLog(...);
//   log.Calls() == {"StopIfPlaying", "Halt", "NotifyNewChangeLog", ...}
//
// The flow control's own algorithms are not used: the calls the player makes
// into it are recorded instead, and its caesura and jump flags can be set.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "core/Sources/showdata/show_data.h"
#include "midi/Sources/position/how_to_play.h"
#include "player_core/Sources/flow_control/show_control.h"
#include "player_core/Sources/player/player.h"

namespace zarn::test {

// The calls of a player and its flow control, in order, from any thread.
class CallLog {
public:
    void Add(const std::string& call) {
        std::lock_guard lock(mutex_);
        calls_.push_back(call);
    }
    std::vector<std::string> Calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        calls_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
};

class RecordingShowControl : public ShowControl {
public:
    RecordingShowControl(ActiveSongNumber& songNumber, const zarn_midi::ShowData& show, UserControls& controls,
                         CallLog& log)
        : ShowControl(songNumber, show), howToPlay_(controls), log_(log) {}

    bool FullReset() override {
        log_.Add("FullReset");
        return false;
    }
    void NotifyNewChangeLog() override {
        log_.Add("NotifyNewChangeLog");
        if (onNotifyNewChangeLog) onNotifyNewChangeLog();
    }
    double VolumeAtTick(unsigned int tick) override {
        log_.Add("VolumeAtTick " + std::to_string(tick));
        return volumeAtTick;
    }
    using ShowControl::VolumeAtTick;

    // Sets the caesura flags HasPendingCaesura reads.
    void SetCaesuraState(bool reached, bool post, unsigned int tick = 0) {
        std::lock_guard lock(stateLock_);
        caesuraReached_ = reached;
        caesuraPost_ = post;
        caesuraTickIndex_ = tick;
    }

    // Runs inside NotifyNewChangeLog, to mark when the reload happened.
    std::function<void()> onNotifyNewChangeLog;
    double volumeAtTick = 1.0;

protected:
    HowToPlay& GetHowToPlay() override { return howToPlay_; }

private:
    HowToPlay howToPlay_;
    CallLog& log_;
};

class RecordingPlayer : public Player {
public:
    RecordingPlayer(const zarn_midi::ShowData& show, CallLog& log)
        : Player("recording"), flow_(GetActiveSongNumberRef(), show, GetUserControls(), log), log_(log) {}

    RecordingShowControl& Flow() { return flow_; }

    double GetElapsedTime() override { return 0.0; }
    ShowControl& GetShowControl() override { return flow_; }
    bool IsFading() override { return false; }
    bool StopIfPlaying() override {
        log_.Add("StopIfPlaying");
        const bool playing = IsPlaying();
        SetPlayerState(PlayerState::Stopped);
        return playing;
    }
    void LoadSong(const std::string& songNumber) override { log_.Add("LoadSong " + songNumber); }
    bool NextSong() override {
        log_.Add("NextSong");
        return noNextSong;
    }
    void Pause(bool) override { log_.Add("Pause"); }
    void PrevSong() override { log_.Add("PrevSong"); }
    bool SetVolume(double volume, zarn_audio::VolumeType type) override {
        log_.Add("SetVolume " + std::to_string(volume) + " " + std::to_string(static_cast<int>(type)));
        return true;
    }
    using Player::SetVolume;
    bool Seek(unsigned int tick) override {
        log_.Add("Seek " + std::to_string(tick));
        return false;
    }
    void SeekLeft() override { log_.Add("SeekLeft"); }
    void SeekRight() override { log_.Add("SeekRight"); }
    void PrepareForExit() override { log_.Add("PrepareForExit"); }
    void Shutdown() override { log_.Add("Shutdown"); }
    void Halt() override { log_.Add("Halt"); }
    void Stop() override {
        log_.Add("Stop");
        SetPlayerState(PlayerState::Stopped);
    }
    void ThrowIfThreadExceptions() override {}
    double GetOutputLatency() override { return 0.0; }
    void JumpOverCut(unsigned int tick) override { log_.Add("JumpOverCut " + std::to_string(tick)); }
    void OnNewChangeLog() override { log_.Add("OnNewChangeLog"); }
    void Play() override {
        log_.Add("Play");
        SetPlayerState(PlayerState::Playing);
    }

    // What NextSong answers: true means there is no next song.
    bool noNextSong = false;

    using Player::GetChangeLogReloaded;
    using Player::GetUserCanceledCaesura;

private:
    RecordingShowControl flow_;
    CallLog& log_;
};

}  // namespace zarn::test
