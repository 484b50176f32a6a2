#pragma once
// A player around the real flow control (TestShowControl): its flow-control
// calls run the real algorithms, and the engine's own operations are
// recorded in a CallLog. Seeks go to the flow control; the jump past a cut
// that a seek reports is made with RecoverySeek, as an engine would.
#include <string>

#include "core/Sources/showdata/show_data.h"
#include "player_core/Sources/player/player.h"
#include "tests/support/flow_control/test_show_control.h"
#include "tests/support/players/recording_player.h"

namespace zarn::test {

class FlowPlayer : public Player {
public:
    FlowPlayer(const zarn_midi::ShowData& show, CallLog& log);
    ~FlowPlayer() override;

    TestShowControl& Flow() { return flow_; }

    double GetElapsedTime() override { return 0.0; }
    ShowControl& GetShowControl() override { return flow_; }
    bool IsFading() override { return false; }
    bool StopIfPlaying() override;
    // Makes the song active and loads it into the flow control.
    void LoadSong(const std::string& songNumber) override;
    bool NextSong() override;
    void Pause(bool flag) override;
    void PrevSong() override;
    bool Seek(unsigned int tick) override;
    void SeekLeft() override;
    void SeekRight() override;
    void PrepareForExit() override;
    void Shutdown() override;
    void Halt() override;
    void Stop() override;
    void ThrowIfThreadExceptions() override {}
    double GetOutputLatency() override { return 0.0; }
    void CancelFade(bool immediately) override;
    // Recorded, then RecoverySeek to the tick.
    void JumpOverCut(unsigned int tick) override;
    void OnNewChangeLog() override;
    // Recorded; the state becomes playing.
    void Play() override;

    using Player::GetChangeLogReloaded;
    using Player::GetUserCanceledCaesura;
    using Player::ResetPlayerNoFillBuffers;

private:
    CallLog& log_;
    TestShowControl flow_;
};

}  // namespace zarn::test
