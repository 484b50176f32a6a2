// Undo and redo back to where the change log was saved count as saved: the
// Save button and the quit prompt follow the history, not the last action.
#include <QQuickItem>
#include <functional>
#include <string>
#include <vector>

#include "core/Sources/changelog/marker.h"
#include "musical_ui/controllers/Sources/edit_controller.h"
#include "musical_ui/controllers/Sources/edit_model.h"
#include "musical_ui/tests/main_window/main_window_fixture.h"

namespace zarn::test {
namespace {

class SavedPointTest : public MainWindowFixture {
protected:
    void OpenWindow() {
        Open();
        ASSERT_NE(controller->GetEditController(), nullptr);
        ASSERT_TRUE(DrainBus());
    }
    QObject* EditBar() const {
        QObject* panel = qvariant_cast<QObject*>(Property("editPanelControl"));
        return qvariant_cast<QObject*>(panel->property("editBarControl"));
    }
    bool SaveEnabled() const { return qvariant_cast<QQuickItem*>(EditBar()->property("saveControl"))->isEnabled(); }

    void AddMarker(uint32_t tick) {
        controller->GetEditController()->onZarnMakeEvent(CL::Marker(tick, "Cue " + std::to_string(tick), ""));
    }
    void Undo() { Emit(EditBar(), "undoButton"); }
    void Redo() { Emit(EditBar(), "redoButton"); }
    void Save() { controller->onSaveButton(); }
};

TEST_F(SavedPointTest, SaveAndTheQuitPromptFollowTheHistoryBackToTheSavedPoint) {
    OpenWindow();
    // One step and whether the change log is unsaved after it.
    struct Case {
        const char* what;
        std::function<void()> run;
        bool unsaved;
    };
    const std::vector<Case> cases = {
        {"first edit", [&] { AddMarker(3840); }, true},
        {"saved", [&] { Save(); }, false},
        {"second edit", [&] { AddMarker(5760); }, true},
        {"undo to the saved point", [&] { Undo(); }, false},
        {"redo", [&] { Redo(); }, true},
        {"undo again", [&] { Undo(); }, false},
        {"undo past the saved point", [&] { Undo(); }, true},
        {"redo to the saved point", [&] { Redo(); }, false},
        {"undo past it and edit anew", [&] {
             Undo();
             AddMarker(7680);
         }, true},
        // The action that led to the saved point is gone: no way back.
        {"undo the new edit", [&] { Undo(); }, true},
    };
    ASSERT_FALSE(SaveEnabled());
    ASSERT_FALSE(controller->HasUnsavedChanges());
    for (const Case& c : cases) {
        c.run();
        EXPECT_EQ(SaveEnabled(), c.unsaved) << c.what;
        EXPECT_EQ(controller->HasUnsavedChanges(), c.unsaved) << c.what;
    }
}

// A change no undo takes back stays unsaved whatever the history does.
TEST_F(SavedPointTest, AnEditOutsideTheHistoryStaysUnsavedUntilSaved) {
    OpenWindow();
    AddMarker(3840);
    QObject* songs = qvariant_cast<QObject*>(qvariant_cast<QObject*>(Property("editPanelControl"))->property("songListControl"));
    ASSERT_TRUE(QMetaObject::invokeMethod(songs, "attaccaStateChanged", Q_ARG(QString, "3")));
    Undo();
    EXPECT_TRUE(SaveEnabled());
    EXPECT_TRUE(controller->HasUnsavedChanges());
    Save();
    EXPECT_FALSE(SaveEnabled());
    EXPECT_FALSE(controller->HasUnsavedChanges());
}

// A reload that moved the history nowhere (here after a drag the editor
// refused) changes nothing, and is no edit.
TEST_F(SavedPointTest, ARefusedDragLeavesNothingToSave) {
    OpenWindow();
    const auto& vamp = *controller->GetEditController()->GetEditModel()->events[0];
    const uint32_t start = vamp.start();
    const uint32_t end = vamp.end();
    QQuickItem* region = nullptr;
    QObject* timeline = qvariant_cast<QObject*>(Property("timelineControl"));
    for (QQuickItem* item : qvariant_cast<QQuickItem*>(timeline->property("editsBar"))->childItems()) {
        if (item->property("basePosition").toInt() == static_cast<int>(start / 25)) region = item;
    }
    ASSERT_NE(region, nullptr);
    // Onto the repeat, which a vamp may not overlap.
    const int to = 11520 / 25;
    ASSERT_TRUE(QMetaObject::invokeMethod(region, "dragged", Q_ARG(int, to),
                                          Q_ARG(int, to + static_cast<int>(end - start) / 25), Q_ARG(bool, false),
                                          Q_ARG(bool, false)));
    const auto& after = *controller->GetEditController()->GetEditModel()->events[0];
    ASSERT_EQ(after.start(), start) << "the drag was refused";
    EXPECT_FALSE(SaveEnabled());
    EXPECT_FALSE(controller->HasUnsavedChanges());
}

}  // namespace
}  // namespace zarn::test
