#pragma once
// The edit bar of the edit panel (its TimeLineEditorBar): keeps Edit, Delete,
// Undo, Redo, Save and Share enabled as the selection, the editor's history
// and the change log's save and share flags say, turns the Edit, Delete, Undo
// and Redo clicks into signals, and owns the flags' transitions. GUI thread.
#include "musical_ui/controllers/Sources/qml_controller.h"

class QQuickItem;

namespace cmn {
class ZarnEvent;
}

namespace zarn::qt {

class EditModel;

class TimelineEditController : public QmlController {
    Q_OBJECT
public:
    TimelineEditController(EditModel* editModel, QQuickItem* bar, QQmlApplicationEngine* engine);

    // Undo, Redo, Save and Share from the editor and the flags; nothing
    // without an editor.
    void UpdateButtons();
    // Edit and Delete: enabled exactly while an event is selected.
    void UpdateSelectionButtons();
    void SetChangeLogEdited();
    void SetChangeLogSaved();
    void SetChangeLogShared();
    void SetSaveEnabled(bool enabled);

signals:
    void EditButtonSignal(cmn::ZarnEvent* zarnEvent);
    void UndoRedoStateUpdated(bool canUndo, bool canRedo, bool canSave, bool canShare);
    void DeleteRequested();
    void UndoRequested();
    void RedoRequested();

public slots:
    void OnEditButton_();
    void OnSaveButton_();
    void OnSaveAndUploadButton_();

private:
    QQuickItem* ReadButton(const char* name) const;
    static void SetButtonEnabled(QQuickItem* button, bool enabled);

    EditModel* editModel = nullptr;
    QQuickItem* editButton = nullptr;
    QQuickItem* deleteButton = nullptr;
    QQuickItem* undoButton = nullptr;
    QQuickItem* redoButton = nullptr;
    QQuickItem* saveButton = nullptr;
    QQuickItem* shareButton = nullptr;
};

}  // namespace zarn::qt
