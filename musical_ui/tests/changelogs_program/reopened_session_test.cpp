// A show reopened on the log a long session saved (edits of every kind, OSC
// destinations, an OSC cue on a destination that cannot be reached, attacca
// changes): the log as it opens is the saved one, so edits undone back to it
// leave nothing to save, whatever the operator confirmed in between without
// changing anything.
#include <gtest/gtest.h>

#include <QQuickItem>
#include <string>

#include "core/Sources/changelog/caesura.h"
#include "core/Sources/changelog/click.h"
#include "core/Sources/changelog/editor.h"
#include "core/Sources/changelog/fermata.h"
#include "core/Sources/changelog/marker.h"
#include "core/Sources/changelog/network_path.h"
#include "core/Sources/changelog/osc.h"
#include "core/Sources/changelog/tempo_scale.h"
#include "core/Sources/changelog/transpose.h"
#include "core/Sources/changelog/vamp.h"
#include "musical_ui/controllers/Sources/audio_manager_controller.h"
#include "musical_ui/controllers/Sources/changelog_manager_controller.h"
#include "musical_ui/controllers/Sources/edit_model.h"
#include "musical_ui/controllers/Sources/osc_manager_controller.h"
#include "musical_ui/controllers/Sources/show_manager.h"
#include "musical_ui/tests/changelogs_program/changelogs_fixture.h"
#include "musical_ui/tests/main_window/window_edit_steps.h"
#include "player_core/Sources/interface/interface.h"

namespace zarn::test {
namespace {

// What the operator confirmed after the show opened, changing nothing.
enum class Before { Nothing, OscManagerOk, AudioManagerOk, ChangeLogSwitch };
// Edits that end where the log opened.
enum class Steps { MarkerThenUndo, CutDeleteUndoUndo };

// One run of the test: what is confirmed after the reopening, then which edits are made and
// undone. The name becomes the end of the test's own name, so it must be unique in the list and
// hold only letters, digits and underscores.
struct ReopenCase {
    const char* name;
    Before before;
    Steps steps;
};

// The helpers run in one order: WriteLongSessionAndReopen, Confirm, Edit. Each leaves the window
// in the state the next one starts from, and ExpectSaved checks Save in between, so a wrong state
// is reported at the step that caused it. Helpers that use ASSERT must return void, as GoogleTest
// requires.
class ReopenedSessionTest : public ChangelogsFixture, public ::testing::WithParamInterface<ReopenCase> {
protected:
    // The edits of a long session on the first song, saved twice, and a
    // restart on the newest save.
    void WriteLongSessionAndReopen() {
        Open();
        ASSERT_TRUE(DrainBus());
        Interface& player = *controller->GetPlayer();
        // This reference and the player's come from the controller that is reset further down. Use
        // them only before that reset; the checks after the reopening go through Player() instead.
        CL::Editor& editor = *controller->GetShowManager()->PauseAndGetEditor();
        editor.UpdateNetworks({CL::NetworkPath("Desk", "DESK", "127.0.0.1", CL::NetworkMode::udp, 53000),
                               // No such address and no such port.
                               CL::NetworkPath("Nowhere", "NOWHERE", "999.999.999.999", CL::NetworkMode::udp, 70000)});
        // The copy is kept because the event is named again below, after further events have been
        // added, when its value is changed.
        const std::shared_ptr<cmn::ZarnEvent> transpose = CL::CopyZarnEvent(editor.AddEvent(CL::Transpose(1920, 3840, "", 2)));
        editor.AddEvent(CL::TempoScale(1920, 3840, "", 0.95));
        editor.AddEvent(CL::Click(1920, 3840, "", 4));
        editor.AddEvent(CL::Vamp(15360, 16320, "", 0));
        editor.AddEvent(CL::Fermata(16320, 17280, "", 0));
        editor.AddEvent(CL::Caesura(4800, "", 1));
        editor.AddEvent(CL::Osc(4320, "", CL::OscProperties("/cue/go 1 \"house\"", "NOWHERE")));
        editor.AddEvent(CL::Osc(4560, "", CL::OscProperties("/cue/go 2", "DESK")));
        const std::shared_ptr<cmn::ZarnEvent> marker = CL::CopyZarnEvent(editor.AddEvent(CL::Marker(3840, "Session", "")));
        editor.EditEventStringValue(*marker, "Session renamed");
        // The transpose goes from 2 to -3, back to 2 by the undo and to -3 again by the redo. The
        // saved log therefore comes from a session whose undo history was used, not just from a
        // row of additions.
        editor.EditEventIntValue(*transpose, -3);
        editor.Undo();
        editor.Redo();
        player.SetAttacca("3", 2);
        player.SetAttacca("2", 0);
        player.LoadNewChangeLog();
        // The show starts with 1.0, so this save writes 1.1 and the one after the next marker
        // writes 1.2. Confirm later switches to 1.1, so both saves are needed.
        controller->onSaveButton();
        ASSERT_EQ(DialogTitle(), "Save Complete") << DialogText().toStdString();
        DismissDialogs();
        editor.AddEvent(CL::Marker(7680, "Second save", ""));
        player.LoadNewChangeLog();
        controller->onSaveButton();
        ASSERT_EQ(DialogTitle(), "Save Complete") << DialogText().toStdString();
        DismissDialogs();

        controller.reset();
        // Objects handed to deleteLater go only when their deferred-delete events are delivered.
        // Sending these here removes what is left of the first window before the second one opens.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Open();
        ASSERT_TRUE(DrainBus());
        // The destination that cannot be reached is named once as the show opens.
        ASSERT_EQ(DialogTitle(), "OSC Destination Unusable") << DialogText().toStdString();
        DismissDialogs();
        ASSERT_EQ(LocalVersions(), (std::vector<std::string>{"1.0", "1.1", "1.2"}));
        // Player() is the reopened program's player, so the 2 set for song "3" before the first
        // save must have come back from the file.
        ASSERT_EQ(Player().GetAttacca("3"), 2);
        // The starting point for all that follows: if Save were already on here, the later checks
        // would say nothing about undo.
        ExpectSaved(true, "as reopened");
    }

    // Each confirmation must leave Save off. Nothing returns early, because the state was checked
    // at the end of the reopening and has not been touched since.
    void Confirm(Before before) {
        switch (before) {
        case Before::Nothing:
            return;
        case Before::OscManagerOk:
            controller->ShowOscManager_();
            ASSERT_NE(controller->GetOscManager(), nullptr);
            ClickOk(controller->GetOscManager()->GetQmlObject());
            break;
        case Before::AudioManagerOk:
            controller->ShowAudioManager_();
            ASSERT_NE(controller->GetAudioManager(), nullptr);
            ClickOk(controller->GetAudioManager()->GetQmlObject());
            break;
        case Before::ChangeLogSwitch: {
            controller->ShowChangelogManager_();
            ASSERT_NE(controller->GetChangelogManager(), nullptr);
            QObject* manager = controller->GetChangelogManager()->GetQmlObject();
            ASSERT_NE(manager, nullptr);
            // The first save, which holds the session's edits as well.
            const int row = LocalRow(manager, "1.1");
            ASSERT_GE(row, 0);
            // From here the log as opened is 1.1 instead of 1.2, so the marker of the second save
            // is absent and the undo steps must lead back to 1.1.
            ASSERT_TRUE(QMetaObject::invokeMethod(manager, "loadSelectedLocal", Q_ARG(int, row)));
            ASSERT_EQ(LoadedName(), prefix + "1.1.logdata");
            break;
        }
        }
        ASSERT_TRUE(DrainBus());
        DismissDialogs();
        ExpectSaved(true, "after the confirmation");
    }

    // Makes one edit and one undo, or two edits and two undos. The last undo is not checked here;
    // the test body does that once this returns.
    void Edit(Steps which) {
        if (which == Steps::MarkerThenUndo) {
            steps.MakeWithTool('E', "markerButtonPressed", 12480);
            ASSERT_TRUE(DrainBus());
            ExpectSaved(false, "after the marker");
            steps.ClickBar("undoButtonControl");
        } else {
            steps.MakeWithTool('B', "cutButtonPressed", 17280, 18240);
            ASSERT_TRUE(DrainBus());
            // EventRow gives -1 when no row matches, which is how the same call first shows that
            // the cut exists and then that it is gone.
            const int row = steps.EventRow(QStringLiteral("Cut"));
            ASSERT_GE(row, 0) << "the cut was made";
            steps.SelectEventRow(row);
            steps.ClickBar("deleteButtonControl");
            ASSERT_EQ(steps.EventRow(QStringLiteral("Cut")), -1) << "the cut was deleted";
            // The cut has left the list, yet Save must stay on: cut and delete are two edits, and
            // it takes two undos to get back to the opened log.
            ExpectSaved(false, "after the delete");
            steps.ClickBar("undoButtonControl");
            ExpectSaved(false, "after the first undo");
            steps.ClickBar("undoButtonControl");
        }
        ASSERT_TRUE(DrainBus());
    }

    // Save in the edit bar, Save in the menu and the controller's own answer must agree, with both
    // Saves off when the log is saved. The trace text tells the many calls apart when one fails.
    void ExpectSaved(bool saved, const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(steps.BarEnabled("saveControl"), !saved);
        EXPECT_EQ(steps.MenuAllows("canSave"), !saved);
        // What the launcher asks before it closes the window.
        EXPECT_EQ(controller->HasUnsavedChanges(), !saved);
    }

    // The OK of the window itself, not of a window it holds.
    static void ClickOk(QObject* window) {
        ASSERT_NE(window, nullptr);
        QQuickItem* ok = nullptr;
        // findChildren searches the whole tree, so it can also return the OK buttons of nested
        // windows. Comparing each item's window keeps only the button shown in this one.
        for (QQuickItem* item : window->findChildren<QQuickItem*>(QStringLiteral("okButton"))) {
            if (item->window() == window) ok = item;
        }
        ASSERT_NE(ok, nullptr);
        // Emits the button's signal directly, without a mouse event, so neither position nor focus
        // matters.
        ASSERT_TRUE(QMetaObject::invokeMethod(ok, "clicked"));
        ASSERT_FALSE(window->property("visible").toBool()) << "OK closes the window";
    }
    // Finds the row number that loadSelectedLocal expects. The role number is looked up from its
    // name "version", and the rows are compared as text, such as "1.1". The result is -1 when the
    // property holds no model or no row has that version.
    static int LocalRow(QObject* manager, const char* version) {
        auto* model = qvariant_cast<QAbstractItemModel*>(manager->property("localModel"));
        if (!model) return -1;
        const int role = model->roleNames().key("version");
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->data(model->index(row, 0), role).toString() == QLatin1String(version)) return row;
        }
        return -1;
    }
    std::string LoadedName() { return std::filesystem::path(Player().GetChangelogFilename()).filename().string(); }

    // Built with the fixture, before the first Open, and used on the window of the second one too,
    // so it has to follow both members as they change.
    WindowEditSteps steps{window, controller};
};

// The final redo shows that the undo did not simply switch Save off for good. In the cut case it
// repeats one of the two undone edits, which is enough to make the log differ from the opened one
// again.
TEST_P(ReopenedSessionTest, UndoBackToTheLogAsOpenedLeavesNothingToSave) {
    WriteLongSessionAndReopen();
    Confirm(GetParam().before);
    Edit(GetParam().steps);
    ExpectSaved(true, "undone back to the log as opened");
    steps.ClickBar("redoButtonControl");
    ExpectSaved(false, "redone");
}

// Every confirmation is paired with both edit sequences, four times two cases. A new value of
// Before needs two entries here and a branch in Confirm.
INSTANTIATE_TEST_SUITE_P(
    Reopened, ReopenedSessionTest,
    ::testing::Values(ReopenCase{"MarkerThenUndo", Before::Nothing, Steps::MarkerThenUndo},
                      ReopenCase{"CutDeleteUndoUndo", Before::Nothing, Steps::CutDeleteUndoUndo},
                      ReopenCase{"OscManagerOkThenMarker", Before::OscManagerOk, Steps::MarkerThenUndo},
                      ReopenCase{"OscManagerOkThenCut", Before::OscManagerOk, Steps::CutDeleteUndoUndo},
                      ReopenCase{"AudioManagerOkThenMarker", Before::AudioManagerOk, Steps::MarkerThenUndo},
                      ReopenCase{"AudioManagerOkThenCut", Before::AudioManagerOk, Steps::CutDeleteUndoUndo},
                      ReopenCase{"ChangeLogSwitchThenMarker", Before::ChangeLogSwitch, Steps::MarkerThenUndo},
                      ReopenCase{"ChangeLogSwitchThenCut", Before::ChangeLogSwitch, Steps::CutDeleteUndoUndo}),
    [](const ::testing::TestParamInfo<ReopenCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zarn::test
