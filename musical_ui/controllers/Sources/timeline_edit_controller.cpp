#include "musical_ui/controllers/Sources/timeline_edit_controller.h"

#include <QQuickItem>

#include "core/Sources/changelog/editor.h"
#include "core/Sources/changelog/zarn_event.h"
#include "musical_ui/controllers/Sources/edit_model.h"
#include "musical_ui/controllers/Sources/qml_invoke.h"
#include "musical_ui/controllers/Sources/show_manager.h"

namespace zarn::qt {

TimelineEditController::TimelineEditController(EditModel* editModel_, QQuickItem* bar,
                                               QQmlApplicationEngine* engine_)
    : QmlController(bar, engine_), editModel(editModel_) {
    editButton = ReadButton("editButtonControl");
    deleteButton = ReadButton("deleteButtonControl");
    undoButton = ReadButton("undoButtonControl");
    redoButton = ReadButton("redoButtonControl");
    saveButton = ReadButton("saveControl");
    shareButton = ReadButton("shareControl");
    UpdateSelectionButtons();
    if (!qmlObject) return;
    ConnectByName(qmlObject, SIGNAL(editButton()), this, SLOT(OnEditButton_()));
    ConnectByName(qmlObject, SIGNAL(deleteButton()), this, SIGNAL(DeleteRequested()));
    ConnectByName(qmlObject, SIGNAL(undoButton()), this, SIGNAL(UndoRequested()));
    ConnectByName(qmlObject, SIGNAL(redoButton()), this, SIGNAL(RedoRequested()));
    ConnectByName(qmlObject, SIGNAL(saveButton()), this, SLOT(OnSaveButton_()));
    ConnectByName(qmlObject, SIGNAL(shareButton()), this, SLOT(OnSaveAndUploadButton_()));
}

QQuickItem* TimelineEditController::ReadButton(const char* name) const {
    return qmlObject ? qmlObject->property(name).value<QQuickItem*>() : nullptr;
}

void TimelineEditController::SetButtonEnabled(QQuickItem* button, bool enabled) {
    if (button) button->setEnabled(enabled);
}

void TimelineEditController::UpdateButtons() {
    CL::Editor* editor = editModel->showManager ? editModel->showManager->GetEditor() : nullptr;
    if (!editor) return;
    const bool canRedo = editor->CanRedo();
    const bool canUndo = editor->CanUndo();
    const bool canSave = editModel->changeLogNeedsSave;
    const bool canShare = editModel->changeLogNeedsUpload;
    SetButtonEnabled(redoButton, canRedo);
    SetButtonEnabled(undoButton, canUndo);
    SetButtonEnabled(saveButton, canSave);
    SetButtonEnabled(shareButton, canShare);
    emit UndoRedoStateUpdated(canUndo, canRedo, canSave, canShare);
}

void TimelineEditController::UpdateSelectionButtons() {
    const bool selected = editModel->selectedEvent != nullptr;
    SetButtonEnabled(editButton, selected);
    SetButtonEnabled(deleteButton, selected);
}

void TimelineEditController::SetChangeLogEdited() {
    editModel->SetChangeLogNeedsSave(true);
    editModel->SetChangeLogNeedsUpload(true);
    UpdateButtons();
}

void TimelineEditController::SetChangeLogSaved() {
    editModel->SetChangeLogNeedsSave(false);
    UpdateButtons();
}

void TimelineEditController::SetChangeLogShared() {
    editModel->SetChangeLogNeedsSave(false);
    editModel->SetChangeLogNeedsUpload(false);
    UpdateButtons();
}

void TimelineEditController::SetSaveEnabled(bool enabled) { SetButtonEnabled(saveButton, enabled); }

void TimelineEditController::OnEditButton_() {
    // The tools edit the event through owned copies; the pointer only names it.
    emit EditButtonSignal(const_cast<cmn::ZarnEvent*>(editModel->selectedEvent));
}

void TimelineEditController::OnSaveButton_() { SetButtonEnabled(saveButton, false); }

void TimelineEditController::OnSaveAndUploadButton_() { SetButtonEnabled(saveButton, false); }

}  // namespace zarn::qt
