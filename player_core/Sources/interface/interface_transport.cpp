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

namespace {
using Kind = zarn::CommandKind;
zarn::PlayerCommand Decision(Kind kind) { return zarn::PlayerCommand::Of(kind); }
}  // namespace

// Every decision goes through Execute (interface_commands.cpp): one path for
// the window, MIDI, OSC and a peer machine.
void Interface::Play() { Execute(Decision(Kind::Play)); }
void Interface::Pause(bool flag) { Execute(Decision(Kind::Pause).WithFlag(flag)); }
void Interface::Stop() { Execute(Decision(Kind::Stop)); }
void Interface::Continue() { Execute(Decision(Kind::Continue)); }
void Interface::FlowControlExit() { Execute(Decision(Kind::FlowControlExit)); }
void Interface::NextSong() { Execute(Decision(Kind::NextSong)); }
void Interface::PrevSong() { Execute(Decision(Kind::PrevSong)); }
void Interface::Seek(unsigned int tick) { Execute(Decision(Kind::Seek).WithTick(tick)); }
void Interface::SeekRight() { Execute(Decision(Kind::SeekRight)); }
void Interface::SeekLeft() { Execute(Decision(Kind::SeekLeft)); }
void Interface::SeekToNextMeasure() { Execute(Decision(Kind::SeekNextMeasure)); }
void Interface::SeekToPreviousMeasure() { Execute(Decision(Kind::SeekPreviousMeasure)); }

Interface::BarJump Interface::SeekToBar(std::string barText) {
    using Outcome = BarJump::Outcome;
    // The operator types what the timeline shows, perhaps in another case
    // ("5a" for the bar 5A) or with a space around it.
    const std::string typed = cmn::trim_spaces(barText);
    const std::string song = GetCurrentSongNumber();
    for (const std::string& form : {typed, kit::to_upper(typed), kit::to_lower(typed)}) {
        unsigned int tick = 0;
        try {
            tick = editor_->GetBarTickIndex(song, form);
        } catch (const std::out_of_range&) {
            continue;  // the next form, if any
        }
        // The bar exists, yet a machine that follows another does not jump:
        // the operator must learn that nothing happened.
        return {Execute(Decision(Kind::Seek).WithTick(tick)).done ? Outcome::Done : Outcome::Refused};
    }
    return {Outcome::NoSuchBar};
}

void Interface::LoadSong(std::string songNumber) {
    Execute(Decision(Kind::LoadSong).WithSong(std::move(songNumber)));
}

void Interface::LoadSongAtTime(std::string songNumber, unsigned int tick) {
    const bool wasPlaying = GetPlayer().IsPlaying();
    LoadSong(songNumber);
    Seek(tick);
    if (wasPlaying) Play();
}

void Interface::MovePlayheadOutOfCut(unsigned int start, unsigned int end) {
    GetPlayer().MovePlayheadOutOfCut(
        start, end, [this](unsigned int tick) { return editor_->GetTickIndexNotBoundedByCutAndOneBeatBefore(tick); });
}

std::uint64_t Interface::Fade(std::function<void()> done, float seconds) {
    return Execute(Decision(Kind::Fade).WithSeconds(seconds), std::move(done)).fade;
}
std::uint64_t Interface::FadeTo(std::function<void()> done, float seconds, float target) {
    return Execute(Decision(Kind::FadeTo).WithValue(target).WithSeconds(seconds), std::move(done)).fade;
}
bool Interface::WhileFadeIsCurrent(std::uint64_t fade, const std::function<void()>& body) {
    return GetPlayer().WhileFadeIsCurrent(fade, body);
}
void Interface::CancelFade() { Execute(Decision(Kind::CancelFade).WithFlag(true)); }

bool Interface::SetVolume(double volume) { return SetVolume(volume, zarn_audio::VolumeType::Output); }
bool Interface::SetVolume(double volume, zarn_audio::VolumeType type) {
    return Execute(Decision(Kind::SetVolume).WithTick(static_cast<std::uint32_t>(type)).WithValue(volume))
        .done;
}
double Interface::GetVolume() { return GetVolume(zarn_audio::VolumeType::Output); }
double Interface::GetVolume(zarn_audio::VolumeType type) { return GetPlayer().GetVolume(type); }
void Interface::SetOutputDeviceUid(const char* deviceId) { GetPlayer().SetOutputDeviceUid(deviceId); }
std::string Interface::GetOutputDeviceUid() { return GetPlayer().GetOutputDeviceUid(); }
std::vector<zarn_audio::OutputDevice> Interface::GetOutputDevices() { return GetPlayer().GetOutputDevices(); }
void Interface::SetTempoScale(double scale) { Execute(Decision(Kind::SetTempoScale).WithValue(scale)); }
void Interface::SetTransposition(int semitones) {
    Execute(Decision(Kind::SetTransposition).WithValue(static_cast<double>(semitones)));
}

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
    Execute(Decision(Kind::SetAttacca).WithSong(std::move(songNumber)).WithTick(value));
}

void Interface::PrintTimeline(std::string songNumber) {
    showData_->GetSongData(songNumber).GetTimeline().WriteStringDetailed(std::cout, 0);
}
