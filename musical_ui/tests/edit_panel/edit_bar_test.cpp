// The edit bar's controller over the real TimeLineEditorBar: the save and
// share flags' transitions and the buttons that follow them.
#include <QSignalSpy>

#include "core/Sources/notifications/callback_dispatcher.h"
#include "core/Sources/notifications/names.h"
#include "musical_ui/tests/edit_panel/edit_panel_fixture.h"

namespace zarn::test {
namespace {

// Records each value posted for the save and upload flags in order, so a test can check the whole
// sequence of announcements and not just the last state.
class EditBarTest : public EditPanelFixture {
protected:
    void SetUp() override {
        Load({EditSong("1", "One")}, ChangeLogBuilder("S").Song("1", "One", 480, 96000).Vamp(1920, 3840, 2));
        // Added after Load, so values posted while the song loads are not recorded. The callback
        // gets an untyped pointer, which it reads as a bool and copies at once.
        notify::callbackDispatcher.AddCallback(this, notify::names::editModelChangeLogNeedsSave,
                                               [this](void* v) { saves.push_back(*static_cast<bool*>(v)); });
        notify::callbackDispatcher.AddCallback(this, notify::names::editModelChangeLogNeedsUpload,
                                               [this](void* v) { uploads.push_back(*static_cast<bool*>(v)); });
    }
    // The callbacks capture this fixture and the dispatcher outlives it, so they must be gone
    // before the fixture is destroyed.
    void TearDown() override { notify::callbackDispatcher.RemoveCallbacksForTarget(this); }
    qt::TimelineEditController& EditBar() { return *edit->GetEditBar(); }
    bool Enabled(const char* alias) { return BarButton(alias)->isEnabled(); }
    void Click(const char* signal) { ASSERT_TRUE(QMetaObject::invokeMethod(Bar(), signal)); }

    std::vector<bool> saves;
    std::vector<bool> uploads;
};

TEST_F(EditBarTest, EditedSavedAndSharedSwitchSaveAndShareAndAnnounceTheFlags) {
    EXPECT_FALSE(Enabled("editButtonControl"));
    EXPECT_FALSE(Enabled("saveControl"));
    QSignalSpy states(&EditBar(), &qt::TimelineEditController::UndoRedoStateUpdated);

    EditBar().SetChangeLogEdited();
    EXPECT_TRUE(Enabled("saveControl"));
    EXPECT_TRUE(Enabled("shareControl"));
    EditBar().SetChangeLogSaved();
    EXPECT_FALSE(Enabled("saveControl"));
    EXPECT_TRUE(Enabled("shareControl"));
    EditBar().SetChangeLogShared();
    EXPECT_FALSE(Enabled("saveControl"));
    EXPECT_FALSE(Enabled("shareControl"));

    // Sharing posts false for save a second time, while saving posts nothing for upload, hence
    // three values against two.
    EXPECT_EQ(saves, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(uploads, (std::vector<bool>{true, false}));
    ASSERT_EQ(states.count(), 3);
    // The last two values follow save and share. The first two stay false because no edit was made
    // through the editor.
    EXPECT_EQ(states[0], (QList<QVariant>{false, false, true, true}));
    EXPECT_EQ(states[2], (QList<QVariant>{false, false, false, false}));
}

TEST_F(EditBarTest, ASaveOrShareClickDisablesSaveAtOnceAndSetSaveEnabledTurnsItOn) {
    EditBar().SetChangeLogEdited();
    // A share click turns save off too, but share itself stays enabled until SetChangeLogShared is
    // called.
    Click("shareButton");
    EXPECT_FALSE(Enabled("saveControl"));
    EXPECT_TRUE(Enabled("shareControl"));
    EditBar().SetSaveEnabled(true);
    EXPECT_TRUE(Enabled("saveControl"));
    Click("saveButton");
    EXPECT_FALSE(Enabled("saveControl"));
}

TEST_F(EditBarTest, EditDeleteUndoAndRedoClicksBecomeTheControllersRequests) {
    // The code of each event asked for, 0 for none: a delete below drops
    // the event itself.
    std::vector<int> edits;
    QObject::connect(edit.get(), &qt::EditController::EditButtonSignal,
                     [&edits](cmn::ZarnEvent* event) { edits.push_back(event ? event->code() : 0); });
    QSignalSpy deletes(&EditBar(), &qt::TimelineEditController::DeleteRequested);
    QSignalSpy undos(&EditBar(), &qt::TimelineEditController::UndoRequested);
    QSignalSpy redos(&EditBar(), &qt::TimelineEditController::RedoRequested);

    // Click emits the bar's signal directly, so the request goes out even though the button is
    // disabled. With nothing selected it carries a null event, recorded as 0.
    Click("editButton");
    // Row 0 is the vamp, the one event in this log, so the second request carries '@'.
    EventView()->setProperty("currentIndex", 0);
    Click("editButton");
    Click("deleteButton");
    Click("undoButton");
    Click("redoButton");

    ASSERT_EQ(edits.size(), 2u);
    EXPECT_EQ(edits[0], 0) << "Edit with no selection";
    EXPECT_EQ(edits[1], '@');
    EXPECT_EQ(deletes.count(), 1);
    EXPECT_EQ(undos.count(), 1);
    EXPECT_EQ(redos.count(), 1);
}

TEST_F(EditBarTest, WithoutAnEditorUpdateButtonsChangesNothing) {
    EditBar().SetChangeLogEdited();
    QSignalSpy states(&EditBar(), &qt::TimelineEditController::UndoRedoStateUpdated);
    // Held so that the same manager can be put back before the fixture is torn down.
    const auto held = editModel->showManager;
    editModel->showManager.reset();
    // Makes the model disagree with the bar. A full update would now disable save, so save staying
    // enabled shows that UpdateButtons returned early.
    editModel->changeLogNeedsSave = false;

    EditBar().UpdateButtons();
    editModel->showManager = held;

    EXPECT_EQ(states.count(), 0);
    EXPECT_TRUE(Enabled("saveControl"));
}

}  // namespace
}  // namespace zarn::test
