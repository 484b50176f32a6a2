/*
 * Carries edits from the tools, the timeline and the edit bar to the change-log editor, then
 * brings the player and the views back in line with the result. An edit obtains the editor, which
 * may be refused, and changes the log; RefreshAfterEdit then drops the selection, reloads the
 * player and rebuilds the views by event code. Some slots run that whole path, while others only
 * make the edit and keep a copy of the stored event. Selections arrive as dispatcher callbacks or
 * QML signals and are passed to the edit model under the edit mutex, whose update notification
 * comes back here to move the marker list and the buttons.
 */
#include "musical_ui/controllers/Sources/edit_controller.h"

#include <QQuickItem>
#include <algorithm>
#include <iostream>

#include "core/Sources/changelog/codes.h"
#include "core/Sources/changelog/copy_zarn_event.h"
#include "core/Sources/changelog/editor.h"
#include "core/Sources/changelog/editor_exceptions.h"
#include "core/Sources/changelog/history_item.h"
#include "core/Sources/notifications/callback_dispatcher.h"
#include "core/Sources/notifications/names.h"
#include "musical_ui/controllers/Sources/edit_model.h"
#include "musical_ui/controllers/Sources/event_list_controller.h"
#include "musical_ui/controllers/Sources/marker_list_controller.h"
#include "musical_ui/controllers/Sources/qml_invoke.h"
#include "musical_ui/controllers/Sources/show_manager.h"
#include "musical_ui/controllers/Sources/song_list_controller.h"
#include "musical_ui/controllers/Sources/timeline_controller.h"
#include "musical_ui/controllers/Sources/timeline_edit_controller.h"
#include "player_core/Sources/interface/interface.h"

namespace zarn::qt {
namespace {

constexpr unsigned char kMarkerCode = 'E';
constexpr unsigned char kClickCode = 'L';
const std::string kEditFailedTitle = "Edit Failed";

std::vector<int> EveryEventCode() {
    std::vector<int> codes;
    for (const auto& entry : codes::editNameByZarnEventCode) codes.push_back(entry.first);
    return codes;
}

}  // namespace

// Each child controller is made only if the panel offers its item, so the lists and the edit bar
// can be null and are checked before use. They are built before the callbacks and connections that
// refer to them.
EditController::EditController(QQmlApplicationEngine* engine_, std::shared_ptr<ShowManager> showManager_,
                               std::shared_ptr<EditModel> editModel_, std::shared_ptr<Interface> player_,
                               QQuickItem* editPanel, TimelineController& timeline_, bool oscEnabled)
    : QmlController(editPanel, engine_), showManager(std::move(showManager_)), editModel(std::move(editModel_)),
      player(std::move(player_)), timeline(timeline_), enableOsc(oscEnabled) {
    if (QQuickItem* view = ReadPanelItem("markerListControl"))
        markerList = std::make_unique<MarkerListController>(view, editModel.get());
    if (QQuickItem* view = ReadPanelItem("eventListControl"))
        eventList = std::make_unique<EventListController>(view, editModel.get());
    if (QQuickItem* view = ReadPanelItem("songListControl"))
        songList = std::make_unique<SongListController>(view, player.get());
    if (QQuickItem* bar = ReadPanelItem("editBarControl"))
        editBar = std::make_unique<TimelineEditController>(editModel.get(), bar, engine);
    RegisterCallbacks();
    MakeConnections();
}

EditController::~EditController() {
    // The dispatcher's callbacks capture this object, so they go first: a notification sent while
    // the children are being destroyed can no longer enter it.
    notify::callbackDispatcher.RemoveCallbacksForTarget(this);
    editBar.reset();
    eventList.reset();
    markerList.reset();
    songList.reset();
}

QQuickItem* EditController::ReadPanelItem(const char* name) const {
    // A missing property, or one that holds no item, converts to null, which the constructor takes
    // as a view that is absent.
    return qmlObject ? qmlObject->property(name).value<QQuickItem*>() : nullptr;
}

void EditController::RegisterCallbacks() {
    using notify::callbackDispatcher;
    namespace names = notify::names;
    callbackDispatcher.AddCallback(this, names::zarnEventWidgetSelected, [this](void* datum) {
        {
            // The inner scope gives up this lock before the editor is announced, so that this
            // callback does not hold the mutex while the listeners run.
            std::lock_guard lock(editMutex);
            editModel->SetSelectedEvent(static_cast<const cmn::ZarnEvent*>(datum));
        }
        notify::callbackDispatcher.Notify(notify::names::editControllerShowEditor, nullptr);
    });
    callbackDispatcher.AddCallback(this, names::editModelUpdatedSelectedZarnEvent, [this](void*) {
        // Runs for selection changes from whatever source, so the list index and the buttons are
        // brought into step here and not in each place that selects.
        timeline.PauseViewFollowing(250);
        OnUpdatedSelectedZarnEvent_();
    });
    callbackDispatcher.AddCallback(this, names::EVT_CHANGE_LOG_PANEL_SELECTED, [this](void* datum) {
        // The datum must point to an int holding the row. It is checked against the current
        // events, so a row left over from a longer list, or -1, selects nothing.
        const int row = *static_cast<const int*>(datum);
        std::lock_guard lock(editMutex);
        if (row >= 0 && row < static_cast<int>(editModel->events.size()))
            editModel->SetSelectedEvent(editModel->events[static_cast<std::size_t>(row)].get());
    });
    callbackDispatcher.AddCallback(this, names::EVT_MARKER_PANEL_SELECTED, [this](void* datum) {
        const int row = *static_cast<const int*>(datum);
        std::lock_guard lock(editMutex);
        if (row >= 0 && row < static_cast<int>(editModel->markers.size()))
            editModel->SetSelectedEvent(editModel->markers[static_cast<std::size_t>(row)]);
    });
}

void EditController::MakeConnections() {
    if (editBar) {
        connect(editBar.get(), &TimelineEditController::DeleteRequested, this, &EditController::DeleteRequested);
        connect(editBar.get(), &TimelineEditController::UndoRequested, this, &EditController::UndoRequested);
        connect(editBar.get(), &TimelineEditController::RedoRequested, this, &EditController::RedoRequested);
        connect(editBar.get(), &TimelineEditController::UndoRedoStateUpdated, this,
                &EditController::UpdateUndoRedoState);
    }
    if (qmlObject) {
        // SIGNAL and SLOT turn these signatures into strings, so the compiler does not notice a
        // renamed or retyped one; both ends must be changed together.
        ConnectByName(qmlObject, SIGNAL(markerSelected(int)), this, SLOT(OnMarkerSelected_(int)));
        ConnectByName(qmlObject, SIGNAL(editSelectedMarkerItem()), this, SLOT(onZarnEditSelectedEvent()));
        ConnectByName(qmlObject, SIGNAL(editSelectedEventItem()), this, SLOT(onZarnEditSelectedEvent()));
    }
    if (songList) {
        // Signal joined to signal: the child's signal is passed on as this controller's own, so
        // that outside objects need not know the lists or the bar.
        ConnectByName(songList.get(), SIGNAL(AttaccaStateChanged(std::string, UInt8)), this,
                      SIGNAL(AttaccaStateChanged(std::string, UInt8)));
    }
    if (editBar) {
        ConnectByName(editBar.get(), SIGNAL(EditButtonSignal(cmn::ZarnEvent*)), this,
                      SIGNAL(EditButtonSignal(cmn::ZarnEvent*)));
    }
    if (eventList) {
        ConnectByName(eventList.get(), SIGNAL(CurrentItemChangedSignal(EventInfoItem)), this,
                      SIGNAL(EventItemChangedSignal(EventInfoItem)));
        ConnectByName(eventList.get(), SIGNAL(EditSelectedItem()), this, SLOT(onZarnEditSelectedEvent()));
    }
    if (markerList) {
        ConnectByName(markerList.get(), SIGNAL(CurrentItemChangedSignal(MarkerInfoItem)), this,
                      SIGNAL(MarkerItemChangedSignal(MarkerInfoItem)));
    }
}

void EditController::ClearSelection() {
    // A null selection is never contained: the model clears and announces it.
    if (editModel->selectedEvent) editModel->SetSelectedEvent(nullptr);
}

CL::Editor& EditController::EditorForEdit() {
    // Admission is tested before the editor is fetched, so a refused edit neither pauses playback
    // nor touches the log. The refusal is an exception, so callers must catch it or let it travel
    // on to someone who does.
    if (!player->AdmitsOwnEdit()) {
        throw CL::EditorEditNotAllowed(refusalText ? refusalText() : kFollowingRefusal);
    }
    return *showManager->PauseAndGetEditor();
}

void EditController::RefreshAfterEdit(std::vector<int> codes, bool reloadOnly) {
    // The selection is a bare pointer to an event, so it is dropped before the reload replaces the
    // events it could point to.
    ClearSelection();
    if (codes.empty()) {
        try {
            // Asked before the reload, the newest action tells which views need rebuilding. An
            // empty history throws, and then all known codes are used.
            codes = showManager->PauseAndGetEditor()->GetEditedCodes();
        } catch (const CL::EditorHistoryNoActionError&) {
            codes = EveryEventCode();
        }
    }
    // The player's reload takes the change log's lock: never under ours.
    if (reloadOnly) player->LoadNewChangeLog();
    else ReloadChangeLog();
    RefreshViews(codes);
}

void EditController::ShowTakenChangeLog() {
    ClearSelection();
    // Nothing here tells which events differ in a log made elsewhere, so all codes are passed.
    RefreshViews(EveryEventCode());
    TriggerAttaccaUpdate();
    UpdateLogVersionText();
}

void EditController::RefreshViews(const std::vector<int>& codes) {
    bool markersChanged = false;
    bool eventsChanged = false;
    bool clicksChanged = false;
    for (const int code : codes) {
        // Markers concern only their own list and other codes the event list; the click code also
        // brings new bars and beats. Thus E alone refreshes the markers, while E and L together
        // refresh all three.
        if (code == kMarkerCode) {
            markersChanged = true;
        } else {
            eventsChanged = true;
            if (code == kClickCode) clicksChanged = true;
        }
    }
    {
        std::lock_guard lock(editMutex);
        if (clicksChanged) editModel->RefreshBarsBeats();
        if (eventsChanged && eventList) eventList->Refresh();
        if (markersChanged && markerList) markerList->Refresh();
        // Rebuilt whatever the codes were, because several edits clear the timeline's items before
        // they get here.
        timeline.Rebuild();
    }
    if (editBar) editBar->UpdateButtons();
}

void EditController::ReloadChangeLog() {
    // The player reloads first: if that throws, the log is not noted as edited or marked for
    // upload.
    player->LoadNewChangeLog();
    editModel->NoteHistoryEdit();
    editModel->SetChangeLogNeedsUpload(true);
}

void EditController::ReportFailedEdit(const std::string& message) {
    emit error(message, kEditFailedTitle);
    try {
        // Reload only, since a failed edit must not mark the log as changed. The refresh may fail
        // for the same cause as the edit, and that second failure goes to the error stream so that
        // it neither leaves this handler nor raises another dialog.
        RefreshAfterEdit({}, true);
    } catch (const std::exception& failure) {
        std::cerr << "Refreshing after a failed edit failed: " << failure.what() << std::endl;
    }
}

bool EditController::EditShowSoundEffects(const std::function<void(CL::Editor&)>& edit) {
    try {
        EditShow(edit);
    } catch (const std::exception& failure) {
        // The failure may come from the refusal, the edit itself or the reload after it; all three
        // end in one report and a false result.
        ReportFailedEdit(std::string("The sound effect could not be changed because: ") + failure.what());
        return false;
    }
    return true;
}

void EditController::EditShow(const std::function<void(CL::Editor&)>& edit) {
    timeline.PauseViewFollowing(250);
    edit(EditorForEdit());
    // Cleared only once the edit has gone through, so an edit that throws leaves the timeline's
    // items in place and the caller has nothing to restore.
    timeline.ClearItems();
    RefreshAfterEdit({}, false);
}

void EditController::onZarnMakeEvent(const cmn::ZarnEvent& event) {
    timeline.PauseViewFollowing(250);
    try {
        storedEvent.reset();
        // Cleared before the edit, unlike in EditShow, so a failure has to go through
        // ReportFailedEdit, which rebuilds the timeline.
        timeline.ClearItems();
        // Copied before the reload below replaces the stored sequences.
        std::shared_ptr<cmn::ZarnEvent> stored =
            CL::CopyZarnEvent(EditorForEdit().AddEvent(event, CL::Fit::Whole));
        RefreshAfterEdit({}, false);
        // Published only after the refresh succeeds: if the reload throws, TakeStoredEvent gives
        // null and not an event from an add reported as failed.
        storedEvent = std::move(stored);
    } catch (const std::exception& failure) {
        ReportFailedEdit(std::string("The edit could not be made on this song. ") + failure.what());
    }
}

// Makes the edit and keeps the stored event, but does not reload the log or rebuild the views, as
// onZarnMakeEvent does. The stored copy is reset first, so a refusal cannot leave the previous
// edit's event to be taken.
void EditController::onZarnMoveEvent(const cmn::ZarnEvent& event, UInt32 startValue, UInt32 endValue,
                                     bool adjustLeft, bool adjustRight) {
    // A drag reaches here from the timeline's signal: nothing may leave.
    storedEvent.reset();
    try {
        storedEvent = CL::CopyZarnEvent(EditorForEdit().EditEventStartEndValues(
            event, startValue, endValue, adjustLeft, adjustRight));
    } catch (const std::exception& failure) {
        emit error(std::string("The edit could not be completed because: ") + failure.what(), kEditFailedTitle);
    }
}

void EditController::onZarnEditEventStartEndValues(const cmn::ZarnEvent& event, UInt32 startValue,
                                                   UInt32 endValue) {
    storedEvent.reset();
    try {
        // Neither edge is flagged as adjusted, because both values come from the tool together and
        // are judged as one range.
        storedEvent = CL::CopyZarnEvent(EditorForEdit().EditEventStartEndValues(
            event, startValue, endValue, false, false, CL::Fit::Whole));
    } catch (const CL::EditorError& failure) {
        emit error(std::string("A change to the start or end time could not be completed: ") + failure.what(),
                   kEditFailedTitle);
    }
}

void EditController::onZarnChangeEvent(const cmn::ZarnEvent& event, const cmn::ZarnEvent& changed) {
    storedEvent.reset();
    try {
        storedEvent = CL::CopyZarnEvent(EditorForEdit().ChangeEvent(event, changed, CL::Fit::Whole));
    } catch (const CL::EditorEventNotFound&) {
        // Its text is empty: the operator still learns why nothing changed.
        emit error("The edit could not be completed because: the event is no longer in the song.",
                   kEditFailedTitle);
    } catch (const std::exception& failure) {
        emit error(std::string("The edit could not be completed because: ") + failure.what(), kEditFailedTitle);
    }
}

// The value edits let their failures reach the tools, which report them.
void EditController::onZarnEditEventStringValues(const cmn::ZarnEvent& event, const std::string& value) {
    EditorForEdit().EditEventStringValue(event, value);
}

void EditController::onZarnEditEventIntValues(const cmn::ZarnEvent& event, int value) {
    EditorForEdit().EditEventIntValue(event, value);
}

void EditController::onZarnEditEventFloatValues(const cmn::ZarnEvent& event, float value) {
    // Widening keeps the float's rounding: 0.1 reaches the editor as about 0.10000000149, so an
    // exact comparison with the double 0.1 fails.
    EditorForEdit().EditEventFloatValue(event, static_cast<double>(value));
}

void EditController::EditEventSFXPropertyValues(const cmn::ZarnEvent& event, const CL::SfxProperties& properties) {
    EditorForEdit().EditEventSFXPropertyValues(event, properties);
}

void EditController::EditEventOscPropertyValues(const cmn::ZarnEvent& event, const CL::OscProperties& properties) {
    EditorForEdit().EditEventOscPropertyValues(event, properties);
}

void EditController::onZarnEditSelectedExternally(const cmn::ZarnEvent& event) {
    if (!eventList) return;
    eventList->SelectEventRow(event);
    // No row to report (an event the list does not show): the selection
    // must not stay on the event chosen before.
    if (eventList->GetQmlObject()->property("currentIndex").toInt() < 0) {
        std::lock_guard lock(editMutex);
        editModel->SetSelectedEvent(&event);
    }
}

void EditController::onZarnMarkerSelectedExternally(const cmn::ZarnEvent& event) {
    if (!markerList) return;
    markerList->SelectMarkerRow(event);
    if (markerList->GetQmlObject()->property("currentIndex").toInt() < 0) {
        std::lock_guard lock(editMutex);
        // The event is handed on by address, so pass the marker object the model holds:
        // OnUpdatedSelectedZarnEvent_ looks the selection up by pointer.
        editModel->SetSelectedEvent(&event);
    }
}

void EditController::UndoOrRedo(bool redo) {
    timeline.PauseViewFollowing(100);
    try {
        CL::Editor& editor = EditorForEdit();
        // With nothing to undo or redo this ends before the selection or the views are touched.
        if (!(redo ? editor.CanRedo() : editor.CanUndo())) return;
        // The codes are taken from the action just undone or redone. Left empty, they would be
        // read from the editor's newest action, which after an undo is no longer the one that was
        // reversed.
        const std::vector<int> codes = CL::GetAffectedCodes(redo ? editor.Redo() : editor.Undo());
        ClearSelection();
        RefreshAfterEdit(codes, false);
    } catch (const std::exception& failure) {
        ReportFailedEdit(std::string("The edit could not be completed because: ") + failure.what());
    }
}

void EditController::UndoRequested() { UndoOrRedo(false); }

void EditController::RedoRequested() { UndoOrRedo(true); }

void EditController::DeleteRequested() {
    timeline.PauseViewFollowing(250);
    // Leaves before the timeline is cleared, because nothing after this point would rebuild it.
    if (!editModel->selectedEvent) return;
    try {
        timeline.ClearItems();
        editModel->DeleteSelectedEvent();
        // The selection must last until the delete has been made, since it names the event to
        // remove.
        ClearSelection();
        RefreshAfterEdit({}, false);
    } catch (const std::exception& failure) {
        ReportFailedEdit(std::string("The edit could not be completed because: ") + failure.what());
    }
}

void EditController::TriggerAttaccaUpdate() {
    if (songList) songList->RefreshAttacca();
}

void EditController::OnMarkerSelected_(int index) {
    // Clearing the list sets its index to -1, which must not be taken for a choice or move the
    // player.
    if (index < 0) return;
    // An index past the markers names none.
    if (index >= static_cast<int>(editModel->markers.size())) return;
    const cmn::ZarnEvent* marker = editModel->markers[static_cast<std::size_t>(index)];
    player->Seek(marker->abs_time());
    {
        std::lock_guard lock(editMutex);
        editModel->SetSelectedEvent(marker);
    }
    // The listeners get the address of a local, so they must read or copy it during the call and
    // not keep the pointer. The playing state is read after the seek.
    MarkerListSelection selection{marker->abs_time(), player->GetIsPlaying()};
    notify::callbackDispatcher.Notify(notify::names::editControllerMarkerListSelected, &selection);
}

void EditController::OnUpdatedSelectedZarnEvent_() {
    const cmn::ZarnEvent* selected = editModel->selectedEvent;
    if (selected && selected->code() == kMarkerCode && markerList) {
        const auto& markers = editModel->markers;
        // The search compares addresses, not contents. The third marker gives index 2, while an
        // equal copy of it is not found and gives -1, which clears the list's current row.
        const auto found = std::find(markers.begin(), markers.end(), selected);
        SetListIndex(markerList->GetQmlObject(),
                     found == markers.end() ? -1 : static_cast<int>(found - markers.begin()));
    }
    if (editBar) editBar->UpdateSelectionButtons();
}

void EditController::onZarnEditSelectedEvent() {
    // The signal's parameter is not const, hence the cast. With nothing selected it carries null,
    // so receivers must be ready for that.
    emit EditButtonSignal(const_cast<cmn::ZarnEvent*>(editModel->selectedEvent));
}

void EditController::LoadSong(const std::string& songNumber) {
    // Held for the whole switch, so other holders of the mutex do not see one song's number with
    // another's lists. Calls that come back here on this thread can lock it again because it is
    // recursive.
    std::lock_guard lock(editMutex);
    // Dropped before the log is switched, while the selected event still belongs to the current
    // song.
    ClearSelection();
    editModel->currentSongNumber = songNumber;
    showManager->SelectSongLogForEditing(songNumber);
    // Follows the change of log and precedes the lists, the same order RefreshViews keeps.
    editModel->RefreshBarsBeats();
    if (markerList) markerList->Refresh();
    if (eventList) eventList->Refresh();
    if (songList) songList->SelectSongRow(songNumber);
    if (editBar) editBar->UpdateButtons();
    UpdateLogVersionText();
}

void EditController::MarkChangeLogEdited() {
    // The edit bar takes over the whole marking when there is one; without it, the save and upload
    // flags are set on the model directly.
    if (editBar) {
        editBar->SetChangeLogEdited();
        return;
    }
    editModel->SetChangeLogNeedsSave(true);
    editModel->SetChangeLogNeedsUpload(true);
}

void EditController::MarkChangeLogSaved() {
    if (editBar) editBar->SetChangeLogSaved();
    UpdateLogVersionText();
}

void EditController::MarkChangeLogShared() {
    if (editBar) editBar->SetChangeLogShared();
    UpdateLogVersionText();
}

void EditController::RestoreEditButtons() {
    if (editBar) editBar->UpdateButtons();
}

void EditController::UpdateLogVersionText() {
    // A version of 12 shows as "Log v12". Call this again after anything that changes the version,
    // since the panel only holds the text it was last given.
    if (qmlObject)
        qmlObject->setProperty("logVersionText", QString::fromStdString("Log v" + showManager->GetLogVersion()));
}

void EditController::SetListIndex(QObject* list, int index) {
    // An index of -1 leaves the list with no current row, which is how the two clearing methods
    // below use it.
    if (list) list->setProperty("currentIndex", index);
}

void EditController::ClearEventListSelection() {
    if (eventList) SetListIndex(eventList->GetQmlObject(), -1);
}

void EditController::ClearMarkerListSelection() {
    if (markerList) SetListIndex(markerList->GetQmlObject(), -1);
}

void EditController::SetPassedMarkerTick(uint32_t tick) {
    if (markerList) markerList->SetPassedIndex(markerList->LastMarkerRowAtOrBefore(tick));
}

}  // namespace zarn::qt
