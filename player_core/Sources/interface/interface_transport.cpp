// Transport, player state and song queries: forwarded to the player, the GUI
// updater, the show data and the editor.
#include <iostream>
#include <mutex>

#include "core/Sources/changelog/active_change_log.h"
#include "core/Sources/common/trim_spaces.h"
#include "core/Sources/notifications/gui_dispatcher.h"
#include "kit/strings.h"
#include "player_core/Sources/gui_update/gui_update.h"
#include "player_core/Sources/interface/bars_beats_grid.h"
#include "player_core/Sources/interface/interface.h"
#include "player_core/Sources/navigation/zarn_ext.h"
#include "player_core/Sources/player/player_state.h"

void Interface::Play() { GetPlayer().Play(); }

void Interface::Pause(bool flag) {
    Player& player = GetPlayer();
    if (player.HasPendingCaesura() && player.GetPlayerState() != PlayerState::Faded) {
        player.UserCancelCaesura();
        return;
    }
    player.Pause(flag);
    gui::GetGuiUpdate().Pause();
}

void Interface::Stop() { GetPlayer().UserRequestedStop(); }
void Interface::Continue() { GetPlayer().Continue(); }
void Interface::FlowControlExit() { GetPlayer().FlowControlExit(); }
void Interface::NextSong() { GetPlayer().NextSong(); }
void Interface::PrevSong() { GetPlayer().PrevSong(); }
void Interface::Seek(unsigned int tick) { GetPlayer().Seek(tick); }
void Interface::SeekRight() { GetPlayer().SeekRight(); }
void Interface::SeekLeft() { GetPlayer().SeekLeft(); }
void Interface::SeekToNextMeasure() { GetPlayer().SeekToNextMeasure(); }
void Interface::SeekToPreviousMeasure() { GetPlayer().SeekToPreviousMeasure(); }

bool Interface::SeekToBar(std::string barText) {
    // The operator types what the timeline shows, perhaps in another case
    // ("5a" for the bar 5A) or with a space around it.
    const std::string typed = cmn::trim_spaces(barText);
    const std::string song = GetCurrentSongNumber();
    for (const std::string& form : {typed, kit::to_upper(typed), kit::to_lower(typed)}) {
        try {
            const unsigned int tick = editor_->GetBarTickIndex(song, form);
            Seek(tick);
            return true;
        } catch (const std::out_of_range&) {
            // The next form, if any.
        }
    }
    return false;
}

void Interface::LoadSong(std::string songNumber) {
    Player& player = GetPlayer();
    if (player.StopIfPlaying()) {
        gui::GetGuiUpdate().Pause();
        notify::guiDispatcher.SendPlaybackStopped();
    }
    player.LoadSong(songNumber);
}

void Interface::LoadSongAtTime(std::string songNumber, unsigned int tick) {
    const bool wasPlaying = GetPlayer().IsPlaying();
    LoadSong(songNumber);
    GetPlayer().Seek(tick);
    if (wasPlaying) Play();
}

void Interface::MovePlayheadOutOfCut(unsigned int start, unsigned int end) {
    GetPlayer().MovePlayheadOutOfCut(
        start, end, [this](unsigned int tick) { return editor_->GetTickIndexNotBoundedByCutAndOneBeatBefore(tick); });
}

std::uint64_t Interface::Fade(std::function<void()> done, float seconds) {
    return GetPlayer().Fade(std::move(done), seconds);
}
std::uint64_t Interface::FadeTo(std::function<void()> done, float seconds, float target) {
    return GetPlayer().FadeTo(std::move(done), seconds, target);
}
bool Interface::WhileFadeIsCurrent(std::uint64_t fade, const std::function<void()>& body) {
    return GetPlayer().WhileFadeIsCurrent(fade, body);
}
void Interface::CancelFade() { GetPlayer().CancelFade(true); }

bool Interface::SetVolume(double volume) { return SetVolume(volume, zarn_audio::VolumeType::Output); }
bool Interface::SetVolume(double volume, zarn_audio::VolumeType type) { return GetPlayer().SetVolume(volume, type); }
double Interface::GetVolume() { return GetVolume(zarn_audio::VolumeType::Output); }
double Interface::GetVolume(zarn_audio::VolumeType type) { return GetPlayer().GetVolume(type); }
void Interface::SetOutputDeviceUid(const char* deviceId) { GetPlayer().SetOutputDeviceUid(deviceId); }
std::string Interface::GetOutputDeviceUid() { return GetPlayer().GetOutputDeviceUid(); }
std::vector<zarn_audio::OutputDevice> Interface::GetOutputDevices() { return GetPlayer().GetOutputDevices(); }
void Interface::SetTempoScale(double scale) { GetPlayer().SetTempoScale(scale); }
void Interface::SetTransposition(int semitones) { GetPlayer().SetTransposition(semitones); }

unsigned char Interface::GetState() { return static_cast<unsigned char>(GetPlayer().GetPlayerState()); }
bool Interface::GetIsStopped() { return GetPlayer().GetPlayerState() == PlayerState::Stopped; }
bool Interface::GetIsPlaying() { return GetPlayer().GetPlayerState() == PlayerState::Playing; }
bool Interface::GetIsPaused() { return GetPlayer().GetPlayerState() == PlayerState::Paused; }
bool Interface::GetIsFaded() { return GetPlayer().GetPlayerState() == PlayerState::Faded; }
bool Interface::IsStopped() { return GetPlayer().IsStopped(); }
double Interface::GetElapsedTime() { return GetPlayer().GetElapsedTime(); }
unsigned int Interface::GetMinStartTickIndex() { return GetPlayer().GetMinStartTickIndex(); }
unsigned int Interface::GetTickIndex() { return gui::GetGuiUpdate().GetTickIndex(); }
void Interface::UpdateOnce() { gui::GetGuiUpdate().UpdateAll(); }
std::string Interface::GetCurrentSongNumber() { return GetPlayer().GetActiveSongNumberRef().Get(); }

std::string Interface::GetActualSongNumber(const std::string& songNumber) {
    return showData_->GetActualSongNumber(songNumber);
}
bool Interface::SongExists(const std::string& songNumber) { return showData_->SongExists(songNumber); }
unsigned int Interface::GetSongLength(std::string songNumber) {
    return showData_->GetSongData(songNumber).GetTimeline().GetMidiEndTicks();
}
unsigned int Interface::GetSongStartTickIndex(std::string songNumber) {
    return showData_->GetSongData(songNumber).GetSongStartTickIndex();
}
unsigned int Interface::GetSongAudioStartTick(const std::string& songNumber) {
    return showData_->GetSongData(songNumber).GetTimeline().GetAudioStartTicks();
}
unsigned int Interface::GetSongAudioEndTick(const std::string& songNumber) {
    return showData_->GetSongData(songNumber).GetTimeline().GetAudioEndTicks();
}

const zarn_midi::SongData& Interface::CurrentSongData_() { return showData_->GetSongData(GetCurrentSongNumber()); }

TL::Timeline Interface::GetTimeline() {
    TL::Timeline copy = zarn_ext::copy_timeline(CurrentSongData_().GetTimeline());
    TL::TimelineSequence<TL::Tempo> thinned;
    for (const TL::Tempo& tempo : zarn::facade::ThinTempos(copy.GetTempos(), copy.GetBarsBeats())) {
        thinned.push_back(tempo);
    }
    copy.GetTempos() = std::move(thinned);
    return copy;
}

const CL::SongLog* Interface::GetSongLog() {
    ActiveChangeLogShared changeLog(std::defer_lock);
    const ActiveSongNumber& songNumber = GetPlayer().GetActiveSongNumberRef();
    std::shared_lock<kit::shared_mutex> songLock = songNumber.GetSharedLock();
    std::lock(changeLog, songLock);
    return changeLog.Get().GetSongLog(songNumber.GetWhileLocked()).get();
}

unsigned char Interface::GetAttacca(std::string songNumber) {
    ActiveChangeLogShared lock;
    return lock.Get().GetSongLog(songNumber)->GetAttaccaState();
}

void Interface::SetAttacca(std::string songNumber, unsigned char value) {
    {
        ActiveChangeLogExclusive lock;
        lock.Get().GetSongLog(songNumber)->SetAttaccaState(value);
    }
    GetPlayer().SetAttaccaState(songNumber, value);
}

void Interface::PrintTimeline(std::string songNumber) {
    showData_->GetSongData(songNumber).GetTimeline().WriteStringDetailed(std::cout, 0);
}
