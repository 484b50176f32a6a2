/*
 * Keeps a player's transport state and passes the rest on: questions about the music's structure
 * go to the ShowControl, the position comes from the process-wide GUI updater, and sound is left
 * to the engine's overrides. Operator requests arrive as direct calls, while cuts and the end of a
 * song arrive through the callback dispatcher. mutex_ and deviceMutex_ are held only to read or
 * write a member, not across calls to the flow control, the GUI or the engine.
 */
#include "player_core/Sources/player/player.h"

#include <algorithm>
#include <stdexcept>

#include "core/Sources/notifications/callback_dispatcher.h"
#include "core/Sources/notifications/gui_dispatcher.h"
#include "core/Sources/notifications/names.h"
#include "midi/Sources/position/how_to_play.h"
#include "player_core/Sources/flow_control/show_control.h"
#include "player_core/Sources/gui_update/gui_update.h"

Player::Player(const std::string& /*name*/) {
    // The target, this, is the key by which the destructor removes both callbacks; the lambdas
    // hold the raw pointer and must not outlive the player. Without a datum there is no tick to
    // jump to.
    notify::callbackDispatcher.AddCallback(this, notify::names::internal_cut, [this](void* data) {
        if (data != nullptr) JumpOverCut(*static_cast<unsigned int*>(data));
    });
    notify::callbackDispatcher.AddCallback(this, notify::names::stopped_at_end_of_song,
                                           [this](void*) { StoppedAtEndOfSong(); });
}

Player::~Player() { notify::callbackDispatcher.RemoveCallbacksForTarget(this); }

void Player::EnsureGuiIsCurrent() {
    // The updater rests while nothing plays; a wake-up of its thread would
    // race the caller's own notices (song loaded, stopped).
    if (!IsPlaying()) gui::GetGuiUpdate().UpdateAll();
}

std::uint64_t Player::Fade(std::function<void()> /*done*/, float /*seconds*/) {
    throw std::logic_error("Fade not implemented in this player.");
}

std::uint64_t Player::FadeTo(std::function<void()> /*done*/, float /*seconds*/, float /*target*/) {
    throw std::logic_error("Fade not implemented in this player.");
}

bool Player::WhileFadeIsCurrent(std::uint64_t /*fade*/, const std::function<void()>& /*body*/) { return false; }

// Goes through the virtual two-argument overload, so an engine that overrides only that one serves
// this call as well.
bool Player::SetVolume(double volume) { return SetVolume(volume, zarn_audio::VolumeType::Output); }

bool Player::SetVolume(double /*volume*/, zarn_audio::VolumeType /*type*/) { return false; }

double Player::GetVolume() { return GetVolume(zarn_audio::VolumeType::Output); }

double Player::GetVolume(zarn_audio::VolumeType /*type*/) { return 1.0; }

void Player::SeekToPreviousMeasure() {
    unsigned int target = 0;
    // SongBegin means there is no earlier bar line, and the playhead stays put. Seek sits outside
    // the try, so its own exceptions still reach the caller.
    try {
        target = GetShowControl().GetPreviousMeasureTickIndex();
    } catch (const HowToPlay::SongBegin&) {
        return;
    }
    Seek(target);
}

void Player::SeekToNextMeasure() {
    unsigned int target = 0;
    try {
        target = GetShowControl().GetNextMeasureTickIndex();
    } catch (const HowToPlay::SongEnd&) {
        return;
    }
    Seek(target);
}

void Player::SetAttaccaState(const std::string& songNumber, unsigned char value) {
    GetShowControl().SetAttaccaState(songNumber, value);
}

unsigned int Player::GetMinStartTickIndex() { return GetShowControl().GetMinStartTickIndex(); }

void Player::SetTempoScale(double scale) { userControls_.SetTempoScale(scale); }

void Player::SetTransposition(int semitones) { userControls_.SetTransposition(semitones); }

void Player::FlowControlExit() {
    switch (GetPlayerState()) {
        case PlayerState::Playing:
            // Playback already runs: only the flow control releases its hold.
            GetShowControl().FlowControlExit();
            break;
        case PlayerState::Faded:
            // The fade is dropped and the state returns to Playing before the hold is released and
            // Play is called. CancelFade does nothing in this class, so the actual work comes from
            // an override.
            CancelFade(true);
            SetPlayerState(PlayerState::Playing);
            GetShowControl().FlowControlExit();
            Play();
            break;
        default:
            // Stopped or paused: nothing is released, the status is refreshed.
            GetShowControl().CheckForRemainingVampRepeatOrFermata();
            Play();
            break;
    }
}

bool Player::StopIfPlayingAndTell() {
    // When nothing was playing, nothing is sent, so the window does not hear of a stop that did
    // not happen.
    if (!StopIfPlaying()) return false;
    gui::GetGuiUpdate().Pause();
    notify::guiDispatcher.SendPlaybackStopped();
    return true;
}

void Player::Continue() {
    FlowControlExit();
    notify::guiDispatcher.SendPlaybackStarted();
    gui::GetGuiUpdate().Unpause();
}

void Player::CancelFade(bool /*immediately*/) {}

void Player::SetOutputDeviceUid(const char* deviceId) {
    std::lock_guard lock(deviceMutex_);
    // Null is stored as an empty string, because building a std::string from a null pointer is
    // undefined.
    outputDeviceUid_ = deviceId == nullptr ? std::string() : std::string(deviceId);
}

std::vector<zarn_audio::OutputDevice> Player::GetOutputDevices() { return {}; }

std::string Player::GetOutputDeviceUid() {
    std::lock_guard lock(deviceMutex_);
    return outputDeviceUid_;
}

bool Player::HasPendingCaesura() { return GetShowControl().HasPendingCaesura(); }

bool Player::CurrentSongIsAttacca() { return GetShowControl().SongIsAttacca(activeSongNumber_.Get()); }

void Player::GUINotifyCaesura() { notify::guiDispatcher.SendCaesura(GetShowControl().GetCaesuraTickIndex()); }

bool Player::GetJump() { return GetShowControl().GetJump(); }

void Player::ClearJump() { GetShowControl().ClearJump(); }

bool Player::GetJumpForVampRepeatOrCut() { return GetShowControl().GetJumpForVampRepeatOrCut(); }

bool Player::GetFermataCanceledCaesura() { return GetShowControl().GetFermataCanceledCaesura(); }

PlayerState Player::GetPlayerState() {
    std::lock_guard lock(mutex_);
    return state_;
}

void Player::SetPlayerState(PlayerState state) {
    std::lock_guard lock(mutex_);
    state_ = state;
}

bool Player::IsPlaying() {
    const PlayerState state = GetPlayerState();
    return state == PlayerState::Playing || state == PlayerState::Faded;
}

bool Player::IsStopped() { return GetPlayerState() == PlayerState::Stopped; }

void Player::IsResetting(bool resetting) {
    std::lock_guard lock(mutex_);
    resetting_ = resetting;
}

bool Player::IsResetting() {
    std::lock_guard lock(mutex_);
    return resetting_;
}

unsigned int Player::GetTickIndex() { return gui::GetGuiUpdate().GetTickIndex(); }

void Player::UserCancelCaesura() {
    if (!GetShowControl().HasPendingCaesura()) return;
    std::lock_guard lock(mutex_);
    // Stays raised until one of the Reset methods below lowers it; GetUserCanceledCaesura only
    // reads it.
    userCanceledCaesura_ = true;
}

void Player::UserRequestedStop() {
    Stop();
    notify::guiDispatcher.SendPlaybackStopped();
    gui::GuiUpdate& gui = gui::GetGuiUpdate();
    // The updater is paused before the single update and the tick is read after both, so the cue
    // volume is looked up for the position left after the stop. A level of 1.3 there is set as
    // 1.0.
    gui.Pause();
    gui.UpdateOnce();
    const unsigned int tick = gui.GetTickIndex();
    // A cue may ask for more than full gain; full is what the player keeps.
    SetVolume(std::clamp(GetShowControl().VolumeAtTick(tick), 0.0, 1.0), zarn_audio::VolumeType::Cue);
}

void Player::LoadNewChangeLog(std::function<unsigned int(unsigned int)> reseek) {
    // Checked first, so a missing function leaves the player as it was.
    if (!reseek) throw std::bad_function_call();
    // The tick and the held state are taken before anything stops, because the reset below returns
    // the flow control to the song's start.
    const unsigned int tick = GetTickIndex();
    // Held where the music stopped at a caesura: the rebuilt flow control
    // would arm it again at the seek back, and the operator's next GO would
    // only end that second hold.
    const bool heldAtCaesura =
        GetPlayerState() == PlayerState::Paused && GetShowControl().HoldsAtUsedCaesura(tick);
    StopIfPlayingAndTell();
    changeLogReloaded_.store(true);
    Halt();
    // Reload, reset and seek go in this order: the reset returns the flow control to the song's
    // start, so a seek made before it would be lost.
    GetShowControl().NotifyNewChangeLog();
    ResetPlayerNoFillBuffers();
    const unsigned int target = reseek(tick);
    Seek(target);
    // The hold is kept only at the very same tick. Held at 1920 with reseek giving 1920, it counts
    // as used; with reseek giving 2400, KeepHoldUsedAt is not called.
    if (heldAtCaesura && target == tick) GetShowControl().KeepHoldUsedAt(tick);
}

void Player::MovePlayheadOutOfCut(unsigned int start, unsigned int end,
                                  std::function<unsigned int(unsigned int)> reseek) {
    if (!reseek) throw std::bad_function_call();
    const unsigned int tick = GetTickIndex();
    // The end lies outside the cut: for 960 to 1920, ticks 960 and 1919 move and 1920 stays.
    // reseek gets the cut's start, so the place within the cut does not affect the target.
    if (start <= tick && tick < end) Seek(reseek(start));
}

void Player::NotifyNewChangeLog() {
    GetShowControl().NotifyNewChangeLog();
    OnNewChangeLog();
}

void Player::SetActiveSongNumber(const std::string& songNumber) { activeSongNumber_.Set(songNumber); }

void Player::ResetPlayerNoFillBuffers() {
    ClearUserCanceledCaesura_();
    GetShowControl().FullReset();
}

void Player::ResetForRecovery() { ClearUserCanceledCaesura_(); }

void Player::ResetForRecoveryAdvance() { ClearUserCanceledCaesura_(); }

bool Player::GetUserCanceledCaesura() {
    std::lock_guard lock(mutex_);
    return userCanceledCaesura_;
}

void Player::StoppedAtEndOfSong() {
    notify::guiDispatcher.SendPlaybackStopped();
    gui::GetGuiUpdate().Pause();
    // NextSong returns true when there is no song to go on to, so the notice goes out in that case
    // alone.
    if (NextSong()) notify::guiDispatcher.SendNoNextSong();
}

void Player::ClearUserCanceledCaesura_() {
    std::lock_guard lock(mutex_);
    userCanceledCaesura_ = false;
}
