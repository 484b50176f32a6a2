#pragma once
// The abstract base of the audio engine's player: the parts of a player that
// do not depend on how audio is rendered. It keeps the transport state, the
// loaded song's number, the operator's tempo scale and transposition and the
// output device id, bridges the engine and its flow control (ShowControl),
// tells the GUI when playback continues, stops or reaches the end of a song,
// and reloads the change log while the show runs. The engine supplies the
// pure operations and owns the concrete ShowControl.
//
// While a player lives it is registered on notify::callbackDispatcher for
// "zarn_player_internal_cut" (datum: pointer to an unsigned tick past a cut;
// calls JumpOverCut) and "zarn_player_stopped_at_end_of_song" (no datum).
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "midi/Sources/position/user_controls.h"
#include "player_core/Sources/player/active_song_number.h"
#include "player_core/Sources/player/output_device.h"
#include "player_core/Sources/player/player_output_interface.h"
#include "player_core/Sources/player/player_state.h"
#include "player_core/Sources/player/volume_type.h"
#include "zarn_player_core_export.h"

class ShowControl;

class ZARN_PLAYER_CORE_API Player : public virtual zarn_audio::PlayerOutputInterface {
public:
    // The text is the engine's; this class does not use it. A new player is
    // stopped.
    explicit Player(const std::string& name);
    // Removes the player's callbacks first, so no notification reaches a
    // player being destroyed.
    ~Player() override;
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Virtual operations in slot order; pure ones are the engine's.

    // While not playing, sends the GUI every value of the current position,
    // song and status once, on the calling thread: the window has them before
    // the call returns, in order with what the caller sent before.
    virtual void EnsureGuiIsCurrent();
    // Seconds of playback.
    virtual double GetElapsedTime() = 0;
    // The engine's flow control of this player; every flow-control call of
    // this class goes through it.
    virtual ShowControl& GetShowControl() = 0;
    // The engine's own; this library never calls it.
    virtual bool IsFading() = 0;
    // Stops playback; true when it was playing.
    virtual bool StopIfPlaying() = 0;
    // StopIfPlaying, and when it stopped the music the window hears so (its
    // updater rests, playback stopped on the GUI bus).
    bool StopIfPlayingAndTell();
    virtual void LoadSong(const std::string& songNumber) = 0;
    // Goes to the next song; true when there is none.
    virtual bool NextSong() = 0;
    virtual void Pause(bool flag) = 0;
    // Both return the fade's id, which names it while it is the player's
    // current fade (WhileFadeIsCurrent). Neither fades here: both throw
    // std::logic_error "Fade not implemented in this player." without
    // calling `done`.
    virtual std::uint64_t Fade(std::function<void()> done, float seconds);
    virtual std::uint64_t FadeTo(std::function<void()> done, float seconds, float target);
    // Runs `body` if the fade is still the player's current one, with no
    // other transport request let in until body returns; true when it ran.
    // A newer fade, a cancel, Stop, a song change or a Play that brings a
    // faded level back retires a fade: a completion handled after one of
    // them must leave the player to it. Here: there are no fades, false.
    virtual bool WhileFadeIsCurrent(std::uint64_t fade, const std::function<void()>& body);
    virtual void PrevSong() = 0;
    // The output volume (VolumeType::Output).
    virtual bool SetVolume(double volume);
    // Here: does nothing and returns false.
    virtual bool SetVolume(double volume, zarn_audio::VolumeType type);
    virtual double GetVolume();
    // Here: 1.0.
    virtual double GetVolume(zarn_audio::VolumeType type);
    virtual bool Seek(unsigned int tick) = 0;
    // To the previous and the next marker.
    virtual void SeekLeft() = 0;
    virtual void SeekRight() = 0;
    // To the bar line before or after the GUI's tick; nothing at the first or
    // the last bar.
    virtual void SeekToPreviousMeasure();
    virtual void SeekToNextMeasure();
    virtual void SetAttaccaState(const std::string& songNumber, unsigned char value);
    virtual unsigned int GetMinStartTickIndex();
    virtual void SetTempoScale(double scale);
    virtual void SetTransposition(int semitones);
    virtual void PrepareForExit() = 0;
    virtual void Shutdown() = 0;
    // Stops the engine's work before shutdown or before the change log is
    // replaced.
    virtual void Halt() = 0;
    virtual void Stop() = 0;
    // The flow-control part of the operator's Continue, by transport state.
    virtual void FlowControlExit();
    // The operator's Continue: FlowControlExit, then playback started on the
    // GUI bus and the GUI updater unpaused.
    virtual void Continue();
    // A run that the next transport call starts begins its music at ns of
    // the MIDI library's clock rather than when it is ready (0: when ready):
    // a decision that two machines carry out at one moment.
    virtual void StartNextRunAt(std::int64_t /*ns*/) {}
    // The engine's own; this library never calls them.
    virtual void ThrowIfThreadExceptions() = 0;
    virtual double GetOutputLatency() = 0;
    // Here: does nothing.
    virtual void CancelFade(bool immediately);
    virtual void SetOutputDeviceUid(const char* deviceId);
    virtual std::string GetOutputDeviceUid();
    // The outputs this player can play to, for the operator to choose from;
    // here: none.
    virtual std::vector<zarn_audio::OutputDevice> GetOutputDevices();
    // Moves playback to a tick past a cut that a seek landed in.
    virtual void JumpOverCut(unsigned int tick) = 0;

    // zarn_audio::PlayerOutputInterface, answered by the flow control.
    bool HasPendingCaesura() override;
    bool CurrentSongIsAttacca() override;
    // The flow control's caesura tick on the GUI bus.
    void GUINotifyCaesura() override;
    bool GetJump() override;
    void ClearJump() override;
    bool GetJumpForVampRepeatOrCut() override;
    bool GetFermataCanceledCaesura() override;

    ActiveSongNumber& GetActiveSongNumberRef() { return activeSongNumber_; }
    UserControls& GetUserControls() { return userControls_; }

    PlayerState GetPlayerState();
    void SetPlayerState(PlayerState state);
    // Playing or faded.
    bool IsPlaying();
    bool IsStopped();
    void IsResetting(bool resetting);
    bool IsResetting();

    // The tick the GUI shows (the process-wide gui::GuiUpdate's).
    unsigned int GetTickIndex();

    // The operator paused while a caesura was pending: remembered for the
    // engine; nothing happens without a pending caesura.
    void UserCancelCaesura();
    // The operator's Stop: stops, tells the GUI, pauses the GUI updater, has
    // it show the position once, and sets the cue volume to the one at the
    // GUI's tick.
    void UserRequestedStop();
    // After an edit: stops a playing player (telling the GUI first), rebuilds
    // the flow control from the active change log and seeks to
    // reseek(the GUI's tick). Playback is not restarted. Held at a caesura
    // the music stopped at, it stays held there once: the next start plays
    // on. An empty reseek throws std::bad_function_call before anything is
    // done.
    void LoadNewChangeLog(std::function<unsigned int(unsigned int)> reseek);
    // After a cut [start, end) was added: when the GUI's tick lies in it,
    // seeks to reseek(start). An empty reseek throws std::bad_function_call.
    void MovePlayheadOutOfCut(unsigned int start, unsigned int end, std::function<unsigned int(unsigned int)> reseek);
    // The flow control's reload, then the engine's OnNewChangeLog.
    void NotifyNewChangeLog();

protected:
    void SetActiveSongNumber(const std::string& songNumber);
    // Clears the cancelled-caesura flag and resets the flow control to the
    // song's start.
    virtual void ResetPlayerNoFillBuffers();
    void ResetForRecovery();
    void ResetForRecoveryAdvance();

    // For the engine.
    bool GetUserCanceledCaesura();
    bool GetChangeLogReloaded() const { return changeLogReloaded_.load(); }
    void ClearChangeLogReloaded() { changeLogReloaded_.store(false); }

private:
    void StoppedAtEndOfSong();
    void ClearUserCanceledCaesura_();

    // Guards the state and the two flags below that say so.
    std::recursive_mutex mutex_;
    ActiveSongNumber activeSongNumber_;
    PlayerState state_ = PlayerState::Stopped;
    UserControls userControls_;
    std::mutex deviceMutex_;
    std::string outputDeviceUid_;
    // Under mutex_.
    bool resetting_ = false;
    // Under mutex_.
    bool userCanceledCaesura_ = false;
    std::atomic<bool> changeLogReloaded_{false};
};
