#pragma once
// The hub of every edit of the current song's change log: wraps the edit
// panel (EditPanel) and owns its song, marker and event lists and its edit
// bar; carries the tools', timeline's and menu's edits to the change-log
// editor, reports failed edits, and after each edit reloads the player's
// change log and rebuilds, in a fixed order under its edit mutex, what the
// edit changed: bars and beats, event list, marker list, timeline. It keeps
// the edit model's selection in step with the lists and the timeline.
// GUI thread only; the edit mutex is recursive because a selection made under
// it comes back to this controller through the lists' notifications.
#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/Sources/changelog/osc_properties.h"
#include "core/Sources/changelog/sfx_properties.h"
#include "core/Sources/changelog/zarn_event.h"
#include "musical_ui/controllers/Sources/edit_signal_types.h"
#include "musical_ui/controllers/Sources/event_info_item.h"
#include "musical_ui/controllers/Sources/marker_info_item.h"
#include "musical_ui/controllers/Sources/qml_controller.h"

class Interface;
class QQuickItem;

namespace CL {
class Editor;
}

namespace zarn {
class ShowManager;
}

namespace zarn::qt {

class EditModel;
class EventListController;
class MarkerListController;
class SongListController;
class TimelineController;
class TimelineEditController;

class EditController : public QmlController {
    Q_OBJECT
    Q_PROPERTY(bool enableOsc READ GetEnableOsc CONSTANT)
public:
    EditController(QQmlApplicationEngine* engine, std::shared_ptr<ShowManager> showManager,
                   std::shared_ptr<EditModel> editModel, std::shared_ptr<Interface> player, QQuickItem* editPanel,
                   TimelineController& timeline, bool oscEnabled);
    ~EditController() override;

    void LoadSong(const std::string& songNumber);
    // Empty codes: those of the editor's newest action, or every code when
    // the history is empty. reloadOnly leaves the save and share flags.
    void RefreshAfterEdit(std::vector<int> codes, bool reloadOnly);
    // The player took a change log made elsewhere (the leader's, on a
    // machine that follows): every view shows its events, attaccas and
    // version. Nothing is reloaded (the player already follows it) and the
    // save and share flags stay: it is no edit of this machine.
    void ShowTakenChangeLog();
    void ReloadChangeLog();
    void MarkChangeLogEdited();
    void MarkChangeLogSaved();
    void MarkChangeLogShared();
    // The edit bar (and the menu) back to what the history and the flags
    // say, after a save or share that did not go through.
    void RestoreEditButtons();
    void UpdateLogVersionText();
    // A change of the show's effect instances, made by `edit` on the editor:
    // one undo step, then the reload every edit has. A refusal is reported
    // under "Edit Failed" and changes nothing; false then.
    bool EditShowSoundEffects(const std::function<void(CL::Editor&)>& edit);
    // A change of the show as a whole (its sound effects, its stems), made by
    // `edit` on the editor: one undo step, then the reload every edit has.
    // What the edit throws reaches the caller, nothing changed.
    void EditShow(const std::function<void(CL::Editor&)>& edit);
    void ClearEventListSelection();
    void ClearMarkerListSelection();
    void SetPassedMarkerTick(uint32_t tick);
    // A copy of the event the change log stored at the last add, start and
    // end edit or change that went through, once; null after a refusal. The
    // editor may place an event otherwise than asked (a start raised onto a
    // beat), and a later edit must name the event as it was stored.
    std::shared_ptr<cmn::ZarnEvent> TakeStoredEvent() { return std::move(storedEvent); }

    // Why an edit is refused while this machine follows another (said
    // under "Edit Failed"); the window's link knows the words, and without
    // it they are these.
    static constexpr const char* kFollowingRefusal = "This machine follows another: it takes no decision of its own.";
    void SetRefusalText(std::function<std::string()> text) { refusalText = std::move(text); }

    bool GetEnableOsc() const { return enableOsc; }
    EditModel* GetEditModel() const { return editModel.get(); }
    SongListController* GetSongList() const { return songList.get(); }
    MarkerListController* GetMarkerList() const { return markerList.get(); }
    EventListController* GetEventList() const { return eventList.get(); }
    TimelineEditController* GetEditBar() const { return editBar.get(); }

signals:
    void AttaccaStateChanged(std::string songNum, UInt8 status);
    void EditButtonSignal(cmn::ZarnEvent* zarnEvent);
    void EventItemChangedSignal(EventInfoItem item);
    void MarkerItemChangedSignal(MarkerInfoItem item);
    void UpdateUndoRedoState(bool canUndo, bool canRedo, bool canSave, bool canShare);

public slots:
    // A tool's OK: the add, the start and end edit and the change are each
    // one edit judged whole, made over the range the tool showed or refused
    // with its reason, never cut back to fit among other events. A drag
    // (onZarnMoveEvent) snaps to its neighbours instead.
    void onZarnMakeEvent(const cmn::ZarnEvent& event);
    void onZarnMoveEvent(const cmn::ZarnEvent& event, UInt32 startValue, UInt32 endValue, bool adjustLeft = false,
                         bool adjustRight = false);
    void onZarnEditEventStartEndValues(const cmn::ZarnEvent& event, UInt32 startValue, UInt32 endValue);
    // One tool's OK on an existing event: the event becomes `changed`, range
    // and values judged and recorded as one edit (one undo step). A refusal
    // is reported under "Edit Failed" and leaves the event as it was.
    void onZarnChangeEvent(const cmn::ZarnEvent& event, const cmn::ZarnEvent& changed);
    void onZarnEditEventStringValues(const cmn::ZarnEvent& event, const std::string& value);
    void onZarnEditEventIntValues(const cmn::ZarnEvent& event, int value);
    void onZarnEditEventFloatValues(const cmn::ZarnEvent& event, float value);
    void EditEventSFXPropertyValues(const cmn::ZarnEvent& event, const CL::SfxProperties& properties);
    void EditEventOscPropertyValues(const cmn::ZarnEvent& event, const CL::OscProperties& properties);
    void onZarnEditSelectedExternally(const cmn::ZarnEvent& event);
    void onZarnMarkerSelectedExternally(const cmn::ZarnEvent& event);
    void UndoRequested();
    void RedoRequested();
    void DeleteRequested();
    void TriggerAttaccaUpdate();
    void OnMarkerSelected_(int index);
    void OnUpdatedSelectedZarnEvent_();
    void onZarnEditSelectedEvent();

private:
    QQuickItem* ReadPanelItem(const char* name) const;
    void RegisterCallbacks();
    void MakeConnections();
    void ClearSelection();
    // The editor for an edit of this machine's operator; on a machine that
    // follows another, CL::EditorEditNotAllowed with the reason instead: an
    // edit there would show in this window and reach neither its player nor
    // the leader, and the leader's next edit would replace it unseen.
    CL::Editor& EditorForEdit();
    // The views the events of `codes` appear in, rebuilt from the player.
    void RefreshViews(const std::vector<int>& codes);
    void UndoOrRedo(bool redo);
    // The message under "Edit Failed", then a reload that rebuilds what the
    // failed edit may have cleared, leaving the flags as they are.
    void ReportFailedEdit(const std::string& message);
    void SetListIndex(QObject* list, int index);

    std::shared_ptr<ShowManager> showManager;
    std::shared_ptr<EditModel> editModel;
    std::shared_ptr<Interface> player;
    TimelineController& timeline;
    bool enableOsc = false;
    std::recursive_mutex editMutex;
    std::unique_ptr<SongListController> songList;
    std::unique_ptr<MarkerListController> markerList;
    std::unique_ptr<EventListController> eventList;
    std::unique_ptr<TimelineEditController> editBar;
    std::shared_ptr<cmn::ZarnEvent> storedEvent;
    std::function<std::string()> refusalText;
};

}  // namespace zarn::qt
