/*
 * Holds one song's edit state and derives its flags from the show manager, the player and the
 * editor. Construction selects the song log, records the current history position as the saved one
 * and tries to build the bar index. RefreshEvents and RefreshMarkers fill the lists against which
 * SetSelectedEvent checks a candidate. Whether a save is needed comes from comparing the editor's
 * history position with the saved one, plus a flag for edits that the history does not hold.
 */
#include "musical_ui/controllers/Sources/edit_model.h"

#include <algorithm>
#include <exception>

#include "core/Sources/changelog/copy_zarn_event.h"
#include "core/Sources/changelog/editor.h"
#include "core/Sources/changelog/osc.h"
#include "core/Sources/notifications/callback_dispatcher.h"
#include "core/Sources/notifications/names.h"
#include "musical_ui/controllers/Sources/bars_beats_event_sequence.h"
#include "musical_ui/controllers/Sources/shared_log_record.h"
#include "musical_ui/controllers/Sources/show_manager.h"
#include "player_core/Sources/interface/interface.h"

namespace zarn::qt {

EditModel::EditModel(std::shared_ptr<ShowManager> showManager_, bool oscEnabled_)
    : showManager(std::move(showManager_)) {
    currentSongNumber = showManager->GetCurrentSongNumber();
    showManager->SelectSongLogForEditing(currentSongNumber);
    oscEnabled = oscEnabled_;
    // Shared only when the service confirmed it: a version number says
    // nothing of a share that failed.
    showManager->PauseAndGetEditor();
    const std::shared_ptr<Interface> player = showManager->GetPlayer();
    // Without a player nothing confirms a share, so the flag then starts as true.
    SetChangeLogNeedsUpload(!player || !IsRecordedShared(player->GetChangelogFilename()));
    // The log as loaded is the saved one.
    savedHistoryPosition_ = CurrentHistoryPosition();
    // A show whose first song cannot be indexed (two bars on one tick) still
    // opens: the song has no index, and the timeline reports the failure when
    // it shows the song.
    try {
        RefreshBarsBeats();
    } catch (const std::exception&) {
        barsBeats.reset();
    }
}

void EditModel::RefreshBarsBeats() {
    const std::shared_ptr<Interface> player = showManager->GetPlayer();
    if (!player) return;
    // The pointer is replaced only after the new index is complete, and the old object is not
    // changed, so a holder of the earlier shared_ptr keeps a consistent index.
    barsBeats = std::make_shared<BarsBeatsEventSequence>(player->GetBarsBeats(currentSongNumber));
}

unsigned int EditModel::GetSongAudioEndTick() {
    const std::shared_ptr<Interface> player = showManager->GetPlayer();
    return player ? player->GetSongAudioEndTick(currentSongNumber) : 0;
}

void EditModel::SetChangeLogNeedsSave(bool value) {
    unrecordedEdits_ = value;
    // The saved position moves before the announcement, so a listener that calls NoteHistoryEdit
    // already compares with the new one.
    if (!value) savedHistoryPosition_ = CurrentHistoryPosition();
    AnnounceNeedsSave(value);
}

void EditModel::NoteHistoryEdit() {
    // With the saved position at 4, an edit that moves the history to 5 announces true, and an
    // undo back to 4 announces false. After SetChangeLogNeedsSave(true) both announce true.
    AnnounceNeedsSave(unrecordedEdits_ || CurrentHistoryPosition() != savedHistoryPosition_);
}

EditModel::HistoryPosition EditModel::CurrentHistoryPosition() const {
    const CL::Editor* editor = showManager ? showManager->GetEditor() : nullptr;
    // Without an editor the position is an empty map. Two empty maps are equal, so then only
    // unrecordedEdits_ can make the log count as unsaved.
    return editor ? editor->GetHistoryPosition() : HistoryPosition();
}

void EditModel::AnnounceNeedsSave(bool value) {
    changeLogNeedsSave = value;
    // The notification carries the address of this local, so a listener must read it during the
    // call and must not keep the pointer. Writing through it leaves the member alone.
    bool announced = value;
    notify::callbackDispatcher.Notify(notify::names::editModelChangeLogNeedsSave, &announced);
}

void EditModel::SetChangeLogNeedsUpload(bool value) {
    changeLogNeedsUpload = value;
    bool announced = value;
    notify::callbackDispatcher.Notify(notify::names::editModelChangeLogNeedsUpload, &announced);
}

std::vector<MarkerEntry> EditModel::RefreshMarkers() {
    std::vector<MarkerEntry> entries = showManager->GetMarkers();
    markers.clear();
    markerRowByTick.clear();
    for (std::size_t row = 0; row < entries.size(); ++row) {
        markers.push_back(entries[row].marker);
        // Of several markers on one tick the last row wins: with markers at tick 480 in rows 2 and
        // 3, the map gives 3.
        markerRowByTick[static_cast<int>(entries[row].marker->abs_time())] = static_cast<int>(row);
    }
    return entries;
}

std::vector<std::unique_ptr<cmn::ZarnEvent>>& EditModel::RefreshEvents() {
    // The assignment frees the previous list's events, so pointers into that list end here.
    events = showManager->GetChangeLogPanelEvents();
    return events;
}

std::string EditModel::GetBarString(int tick) { return showManager->GetBarString(tick); }

bool EditModel::IsHiddenOsc(const cmn::ZarnEvent& event) const {
    return !oscEnabled && dynamic_cast<const CL::Osc*>(&event) != nullptr;
}

bool EditModel::ContainsEvent(const cmn::ZarnEvent& event) const {
    if (IsHiddenOsc(event)) return false;
    return std::any_of(events.begin(), events.end(), [&](const auto& held) { return *held == event; });
}

void EditModel::SetSelectedEvent(const cmn::ZarnEvent* event) {
    // Choosing the same pointer again announces nothing, so a listener that sets the selection it
    // has just read starts no loop.
    if (event == selectedEvent) return;
    const bool isMarker = std::find(markers.begin(), markers.end(), event) != markers.end();
    if (event && (ContainsEvent(*event) || isMarker)) {
        selectedEvent = event;
    } else {
        if (!selectedEvent) return;
        selectedEvent = nullptr;
    }
    AnnounceSelection();
}

void EditModel::DeleteSelectedEvent() {
    if (!selectedEvent || IsHiddenOsc(*selectedEvent)) return;
    // The editor gets a copy, so its argument stays valid whatever the deletion does to the
    // selected event itself.
    const std::shared_ptr<cmn::ZarnEvent> copy = CL::CopyZarnEvent(*selectedEvent);
    showManager->PauseAndGetEditor()->DeleteEvent(*copy);
    // Reached only when DeleteEvent returns; if it throws, the selection stays and nothing is
    // announced.
    selectedEvent = nullptr;
    AnnounceSelection();
}

void EditModel::AnnounceSelection() {
    // There is no payload: a listener reads selectedEvent from the model, so the field must be
    // assigned before this call.
    notify::callbackDispatcher.Notify(notify::names::editModelUpdatedSelectedZarnEvent, nullptr);
}

}  // namespace zarn::qt
