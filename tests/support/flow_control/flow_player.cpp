/*
 * Stands in for an engine: most operations only leave a line of text in the shared CallLog, some
 * also set the player state, and loading and seeking go on to flow_. SeekLeft and SeekRight pass
 * straight through and add no line.
 */
#include "tests/support/flow_control/flow_player.h"

namespace zarn::test {

FlowPlayer::FlowPlayer(const zarn_midi::ShowData& show, CallLog& log)
    : Player("flow"), log_(log), flow_(GetActiveSongNumberRef(), show, GetUserControls()) {}

FlowPlayer::~FlowPlayer() = default;

bool FlowPlayer::StopIfPlaying() {
    log_.Add("StopIfPlaying");
    // Read before the state changes, so the result tells whether the player was playing when the
    // call came.
    const bool playing = IsPlaying();
    SetPlayerState(PlayerState::Stopped);
    return playing;
}

void FlowPlayer::LoadSong(const std::string& songNumber) {
    log_.Add("LoadSong " + songNumber);
    // Has to come before the load: flow_.LoadSong takes no number, and flow_ was built on a
    // reference to the active song number.
    SetActiveSongNumber(songNumber);
    flow_.LoadSong();
}

bool FlowPlayer::NextSong() {
    log_.Add("NextSong");
    return true;
}

void FlowPlayer::Pause(bool /*flag*/) { log_.Add("Pause"); }

void FlowPlayer::PrevSong() { log_.Add("PrevSong"); }

bool FlowPlayer::Seek(unsigned int tick) {
    log_.Add("Seek " + std::to_string(tick));
    return flow_.Seek(tick);
}

void FlowPlayer::SeekLeft() { flow_.SeekLeft(); }

void FlowPlayer::SeekRight() { flow_.SeekRight(); }

void FlowPlayer::PrepareForExit() { log_.Add("PrepareForExit"); }

void FlowPlayer::Shutdown() { log_.Add("Shutdown"); }

void FlowPlayer::Halt() { log_.Add("Halt"); }

void FlowPlayer::Stop() {
    log_.Add("Stop");
    SetPlayerState(PlayerState::Stopped);
}

// The flag is logged as a digit, so an immediate cancel reads "CancelFade 1".
void FlowPlayer::CancelFade(bool immediately) { log_.Add(std::string("CancelFade ") + (immediately ? "1" : "0")); }

void FlowPlayer::JumpOverCut(unsigned int tick) {
    log_.Add("JumpOverCut " + std::to_string(tick));
    flow_.RecoverySeek(tick);
}

void FlowPlayer::OnNewChangeLog() { log_.Add("OnNewChangeLog"); }

void FlowPlayer::Play() {
    log_.Add("Play");
    SetPlayerState(PlayerState::Playing);
}

}  // namespace zarn::test
