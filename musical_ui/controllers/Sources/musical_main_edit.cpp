// The main window's edit panel: its controller, made at every show load after
// the timeline, and the relays between the timeline, the lists, the edit
// controller and the player.
#include <QQuickItem>
#include <iostream>

#include "core/Sources/changelog/zarn_event.h"
#include "musical_ui/Sources/player_factory.h"
#include "musical_ui/controllers/Sources/drag_clamp.h"
#include "musical_ui/controllers/Sources/edit_controller.h"
#include "musical_ui/controllers/Sources/edit_model.h"
#include "musical_ui/controllers/Sources/edit_tool_controller.h"
#include "musical_ui/controllers/Sources/event_list_controller.h"
#include "musical_ui/controllers/Sources/marker_list_controller.h"
#include "musical_ui/controllers/Sources/musical_main_controller.h"
#include "musical_ui/controllers/Sources/qml_invoke.h"
#include "musical_ui/controllers/Sources/responsive_menu_controller.h"
#include "musical_ui/controllers/Sources/show_manager.h"
#include "musical_ui/controllers/Sources/song_list_controller.h"
#include "musical_ui/controllers/Sources/timeline_controller.h"
#include "player_core/Sources/interface/interface.h"

namespace zarn::qt {
namespace {
// Event code that decides which list takes a selection from the timeline: an event with this code
// goes to the marker list, one with another code to the event list.
constexpr unsigned char kMarkerCode = 'E';
}

// The timeline relays are joined before the panel is looked up, so they exist even when no edit
// controller gets built; the slots they reach here therefore test editController themselves. The
// relays end with the timeline object, so a new timeline needs this call again.
void MusicalMainController::MakeEdit_(std::shared_ptr<EditModel> model) {
    if (!timelineController) return;
    connect(timelineController.get(), &TimelineController::EditSelectedSignal, this,
            &MusicalMainController::onZarnEditSelectedExternally);
    connect(timelineController.get(), &TimelineController::EditDoubleClickedSignal, this,
            &MusicalMainController::onEditDoubleClicked);
    connect(timelineController.get(), &TimelineController::EditDraggedSignal, this,
            &MusicalMainController::onZarnEditDragged);
    connect(timelineController.get(), &TimelineController::timelineClicked, this,
            &MusicalMainController::onClearOscQueue);

    // The cast yields null both when the property is missing and when it holds something other
    // than a QQuickItem, so the one test below covers either case.
    auto* panel = qmlObject ? qmlObject->property("editPanelControl").value<QQuickItem*>() : nullptr;
    if (!panel) return;
    // The model is moved away here, so the parameter must not be used further down; later code
    // reaches it through GetEditModel().
    editController = std::make_unique<EditController>(engine, showManager, std::move(model), player, panel,
                                                      *timelineController, product->oscFeatureEnabled);
    editController->SetRefusalText([this] { return DecisionRefusedText_(); });
    emit controllerCreated(QStringLiteral("Edit"), editController.get());
    // One lambda serves three list types. The fixed QObject* return type lets a missing list set
    // its property to a null object, in place of a model from an earlier load.
    auto modelOf = [](auto* list) -> QObject* { return list ? list->GetModel() : nullptr; };
    SetRootProperty("markerListModel", QVariant::fromValue(modelOf(editController->GetMarkerList())));
    SetRootProperty("songListModel", QVariant::fromValue(modelOf(editController->GetSongList())));
    SetRootProperty("eventListModel", QVariant::fromValue(modelOf(editController->GetEventList())));
    connect(editController.get(), &EditController::EventItemChangedSignal, this,
            &MusicalMainController::onEventItemChanged);
    connect(editController.get(), &EditController::MarkerItemChangedSignal, this,
            &MusicalMainController::onMarkerItemChanged);
    connect(editController.get(), &QmlController::information, this, &MusicalMainController::onInformation);
    connect(editController.get(), &QmlController::error, this, &MusicalMainController::onError);
    connect(editController.get(), &EditController::EditButtonSignal, this, &MusicalMainController::onEditButton,
            Qt::UniqueConnection);
}

// Takes the panel down from the outside in: whatever edits through the controller goes first, the
// controller last. The dependants are dropped even when no edit controller was ever made.
void MusicalMainController::DropEdit_() {
    // The tools, the Sound Effects and the stems windows edit through the
    // edit controller.
    editTools.clear();
    sfxManager.reset();
    retiredSfxManagers.clear();
    stemsWindow.reset();
    retiredStemsWindows.clear();
    if (!editController) return;
    // Cuts only the connections running from this object to the controller; those in the other
    // direction end when the controller is destroyed on the next line.
    disconnect(this, nullptr, editController.get(), nullptr);
    editController.reset();
}

// Needs the edit controller, and for the undo, redo and delete part the menu controller too, so it
// has to run once both exist. The signatures are matched as text at run time: renaming a slot or
// changing a parameter type still compiles here, but the connection is no longer made.
void MusicalMainController::ConnectEditSignals_() {
    if (!editController) return;
    EditController* edit = editController.get();
    ConnectByName(this, SIGNAL(SignalAttaccaUpdate()), edit, SLOT(TriggerAttaccaUpdate()));
    ConnectByName(edit, SIGNAL(AttaccaStateChanged(std::string, UInt8)), this,
                  SLOT(onAttaccaStageChanged(std::string, UInt8)));
    ConnectByName(edit, SIGNAL(EditButtonSignal(cmn::ZarnEvent*)), this, SLOT(onEditButton(cmn::ZarnEvent*)));
    if (!menuController) return;
    ResponsiveMenuController* menu = menuController.get();
    // Undo and redo availability flows from the edit controller to the menu; the menu's requests
    // come back over the three connections below.
    ConnectByName(edit, SIGNAL(UpdateUndoRedoState(bool, bool, bool, bool)), menu,
                  SLOT(UpdateUndoRedoState(bool, bool, bool, bool)));
    ConnectByName(menu, SIGNAL(UndoRequested()), edit, SLOT(UndoRequested()));
    ConnectByName(menu, SIGNAL(RedoRequested()), edit, SLOT(RedoRequested()));
    ConnectByName(menu, SIGNAL(DeleteRequested()), edit, SLOT(DeleteRequested()));
}

// Empties the timeline before the edit views are refreshed. A failure is only logged, not shown
// through onError as a failed drag is.
void MusicalMainController::RefreshEditsForPermission_() {
    if (timelineController) timelineController->ClearItems();
    if (!editController) return;
    try {
        editController->RefreshAfterEdit({}, true);
    } catch (const std::exception& failure) {
        std::cerr << "Refreshing the edit views failed: " << failure.what() << std::endl;
    }
}

void MusicalMainController::onEditDoubleClicked() {
    // The slot receives no event, so the selection is read from the model at this moment. The
    // model holds it as const while onEditButton takes a plain pointer, hence the cast.
    if (editController) onEditButton(const_cast<cmn::ZarnEvent*>(editController->GetEditModel()->selectedEvent));
}

void MusicalMainController::onEditValueUpdated() {
    if (editController) editController->RefreshAfterEdit({}, false);
}

// Fits a dragged region to the current song, using its start tick, its length and whether the
// event is paired, then moves the event and refreshes the views.
void MusicalMainController::onZarnEditDragged(const cmn::ZarnEvent* event, int start, int end, bool adjustLeft,
                                              bool adjustRight) {
    if (!event || !editController || !player) return;
    try {
        const std::string song = player->GetCurrentSongNumber();
        const DraggedRegion region =
            ClampDraggedRegion(start, end, adjustLeft, adjustRight, event->IsPairedEvent(),
                               static_cast<int>(showManager->GetSongStartTickIndex(song)),
                               static_cast<int>(player->GetSongLength(song)));
        // The clamp works on signed ints and has to come before these casts: a start of -5 cast
        // directly would turn into 4294967291.
        editController->onZarnMoveEvent(*event, static_cast<UInt32>(region.start), static_cast<UInt32>(region.end),
                                        adjustLeft, adjustRight);
        // Skipped when the move throws; being inside the try, a failing refresh is reported as a
        // failed edit too.
        onEditValueUpdated();
    } catch (const std::exception& failure) {
        onError(failure.what(), "Edit Failed");
    }
}

// Keeps the selection in one list at a time by clearing the other list before selecting. A null
// event leaves both lists as they are.
void MusicalMainController::onZarnEditSelectedExternally(const cmn::ZarnEvent* event) {
    if (!event || !editController) return;
    if (event->code() == kMarkerCode) {
        editController->ClearEventListSelection();
        editController->onZarnMarkerSelectedExternally(*event);
    } else {
        editController->ClearMarkerListSelection();
        editController->onZarnEditSelectedExternally(*event);
    }
}

// The opposite direction to onZarnEditSelectedExternally: a choice made in the list is passed to
// the timeline, and the marker list gives up its selection.
void MusicalMainController::onEventItemChanged(EventInfoItem item) {
    if (timelineController) timelineController->SelectEventItem(item);
    if (editController) editController->ClearMarkerListSelection();
}

void MusicalMainController::onMarkerItemChanged(MarkerInfoItem item) {
    if (timelineController) timelineController->SelectMarkerItem(item);
    if (editController) editController->ClearEventListSelection();
}

void MusicalMainController::onAttaccaStageChanged(std::string songNum, UInt8 state) {
    if (!player) return;
    try {
        // The state it already has: nothing to store and nothing to save.
        if (player->GetAttacca(songNum) == state) return;
        // A machine that follows another keeps its leader's: the list, which
        // moved on at the click, shows the state in force again, and why.
        if (!player->AdmitsOwnEdit()) {
            if (editController) editController->TriggerAttaccaUpdate();
            onError(DecisionRefusedText_(), "Edit Failed");
            return;
        }
        player->SetAttacca(songNum, state);
    } catch (const std::exception& failure) {
        onError(failure.what(), "Edit Failed");
        return;
    }
    // Reached only once SetAttacca has returned normally; an unchanged state, a refusal or an
    // exception leaves earlier, so the change log is not marked for an edit that was never stored.
    if (editController) editController->MarkChangeLogEdited();
}

}  // namespace zarn::qt
