// ShowControl: loading a song and building the control-event map from its
// song log.
#include <algorithm>
#include <memory>
#include <mutex>
#include <shared_mutex>

#include "core/Sources/changelog/active_change_log.h"
#include "core/Sources/changelog/codes.h"
#include "kit/cout_buffer.h"
#include "player_core/Sources/flow_control/show_control.h"
#include "player_core/Sources/gui_update/gui_update.h"

namespace {

// Appends a copy of every event at its start tick. An event without length
// (start >= end) cannot be played through: a loop over it would jump to its
// own end for ever and a cut over it would jump backwards, so it is left out.
template <class Sequence>
void AddPaired(ShowControl::ControlEventMap& map, const Sequence& events, const std::string& songNumber) {
    for (const auto& event : events) {
        if (event.start() >= event.end()) {
            kit::CoutBuffer warnings;
            warnings << "WARNING: song " << songNumber << ": " << codes::EditName(event.code()) << " ["
                     << event.start() << ", " << event.end() << ") has no length and is ignored." << kit::endl;
            continue;
        }
        map[event.start()].push_back(std::make_shared<const typename Sequence::value_type>(event));
    }
}

}  // namespace

void ShowControl::LoadSong() {
    {
        std::unique_lock state(stateLock_, std::defer_lock);
        std::shared_lock<kit::shared_mutex> song = activeSongNumber_.GetSharedLock();
        std::lock(state, song);
        songData_ = &showData_.GetSongData(activeSongNumber_.GetWhileLocked());
        LoadStartAndEndTickIndices();
    }
    FinishLoadingSongLog_();
}

void ShowControl::NotifyNewChangeLog() { FinishLoadingSongLog_(); }

void ShowControl::LoadNewChangeLog() { FinishLoadingSongLog_(); }

void ShowControl::FinishLoadingSongLog_() {
    gui::GuiUpdate& gui = gui::GetGuiUpdate();
    std::unique_lock state(stateLock_, std::defer_lock);
    std::shared_lock<kit::shared_mutex> changeLog = GetActiveChangeLogSharedLock();
    std::shared_lock<kit::shared_mutex> song = activeSongNumber_.GetSharedLock();
    std::unique_lock guiLock(gui.GetMutex(), std::defer_lock);
    std::lock(state, changeLog, song, guiLock);
    // Nothing to rebuild before a song is loaded.
    if (songData_ == nullptr) return;

    const ActiveChangeLogShared active(std::defer_lock);
    const std::shared_ptr<const CL::SongLog> songLog = active.Get().GetSongLog(activeSongNumber_.GetWhileLocked());
    SetDataOnGuiAndHowToPlay_(*songLog);
    jump_ = false;
    jumpForVampRepeatOrCut_ = false;
    loopEvents_.Clear();
    controlEventMap_.clear();
    BuildPairedEventMap_(*songLog);
    currentSongIsAttacca_ = songLog->GetAttaccaState() == 1;
    BuildOscEventStructures_(*songLog);
}

void ShowControl::SetDataOnGuiAndHowToPlay_(const CL::SongLog& songLog) {
    const TL::Timeline& timeline = songData_->GetTimeline();
    const unsigned int ppqn = songData_->GetPulsesPerQuarterNote();
    gui::GetGuiUpdate().SetData(songLog, timeline, ppqn);
    GetHowToPlay().SetData(songLog, timeline, ppqn);
    timeCodeConverter_.UpdateToNewSong(songData_->GetSongNumber(), ppqn);
}

void ShowControl::BuildPairedEventMap_(const CL::SongLog& songLog) {
    caesuraQueue_.clear();
    caesuraCounter_ = CaesuraCounter(songLog, songData_->GetTimeline(), songData_->GetPulsesPerQuarterNote(),
                                     [this](unsigned int tick) { return GetCaesuraTickIndexAlignedWithClock(tick); });

    ControlEventMap map;
    // A caesura enters where its countdown begins (its own tick when it has
    // no countdown), so the advance queues it in time to count down. A
    // caesura before the song's second beat counts down to that beat, after
    // the caesura itself: it enters at its own tick, or it would never hold.
    for (const CountdownCaesura& caesura : caesuraCounter_.GetCountdownCaesuras()) {
        const unsigned int key = std::min(caesura.GetFirstCountdownTickIndex(), caesura.GetTickIndex());
        map[key].push_back(std::make_shared<const CountdownCaesura>(caesura));
    }
    const std::string songNumber = songLog.GetSongNumber();
    AddPaired(map, songLog.GetVamps(), songNumber);
    AddPaired(map, songLog.GetRepeats(), songNumber);
    AddPaired(map, songLog.GetCuts(), songNumber);
    AddPaired(map, songLog.GetFermatas(), songNumber);
    // Equal ends keep the order above: caesuras, vamps, repeats, cuts, fermatas.
    for (auto& [tick, events] : map) {
        std::stable_sort(events.begin(), events.end(),
                         [](const auto& a, const auto& b) { return a->end() < b->end(); });
    }
    controlEventMap_ = std::move(map);
}

void ShowControl::BuildOscEventStructures_(const CL::SongLog& songLog) {
    oscCues_.assign(songLog.GetOscs().begin(), songLog.GetOscs().end());
    std::stable_sort(oscCues_.begin(), oscCues_.end(),
                     [](const CL::Osc& a, const CL::Osc& b) { return a.abs_time() < b.abs_time(); });
}
