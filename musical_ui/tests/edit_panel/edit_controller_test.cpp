// The edit controller over the real EditPanel and TimeLine views and the
// real engine: what each edit rebuilds, how refused edits are reported, and
// how a selection travels between the lists, the edit model and the timeline.
#include <QSignalSpy>
#include <cmath>

#include "core/Sources/changelog/editor.h"
#include "core/Sources/changelog/editor_exceptions.h"
#include "core/Sources/changelog/vamp.h"
#include "core/Sources/notifications/callback_dispatcher.h"
#include "core/Sources/notifications/names.h"
#include "musical_ui/controllers/Sources/bars_beats_event_sequence.h"
#include "musical_ui/tests/edit_panel/edit_panel_fixture.h"

namespace zarn::test {
namespace {

// Song 1: a vamp, two markers, a click, a repeat, a second vamp and an OSC cue.
ChangeLogBuilder StandardLog() {
    // The tests' literal counts rest on this log: five event rows, two marker rows and four
    // timeline regions (two vamps, the click and the repeat). A bar is 4 * 480 = 1920 ticks, so
    // the first vamp fills the second bar. Adding or moving an entry here means checking those
    // counts and the ticks chosen to overlap or to stay clear.
    return ChangeLogBuilder("S")
        .Song("1", "One", 480, 96000)
        .Vamp(1920, 3840, 2)
        .Marker(960, "Intro")
        .Marker(5760, "Theme")
        .Click(7680, 9600, 8)
        .Repeat(11520, 13440, 3)
        .Vamp(19200, 21120, 4)
        .Osc(15360, "NETWORK1", "/zarn/sfx/thunder/play");
}

// Collects the errors a controller reports, as message and title pairs in the order they arrive.
// The connected lambda holds this object's address, so it must stay where it is once Attach has
// run.
struct Messages {
    std::vector<std::pair<std::string, std::string>> shown;
    void Attach(qt::QmlController& controller) {
        QObject::connect(&controller, &qt::QmlController::error,
                         [this](std::string message, std::string title) { shown.emplace_back(message, title); });
    }
};

class EditControllerTest : public EditPanelFixture {
protected:
    void LoadStandard(bool oscEnabled = true) {
        Load({EditSong("1", "One")}, StandardLog(), oscEnabled);
        // Attached after Load, which creates the controller, so the list holds only what the test
        // itself provokes.
        messages.Attach(*edit);
    }
    QAbstractItemModel* EventModel() const { return edit->GetEventList()->GetModel(); }
    QAbstractItemModel* MarkerModel() const { return edit->GetMarkerList()->GetModel(); }
    // The view reports a row as a click on it does.
    void ChooseRow(QObject* view, int row) { view->setProperty("currentIndex", row); }

    Messages messages;
};

// Which views an edit of which kinds rebuilds.
struct RefreshCase {
    const char* name;
    std::vector<int> codes;
    // Whether the refresh is expected to replace the model's barsBeats. The next two fields say
    // the same of a reset of the event rows and of the marker rows.
    bool barsBeats;
    bool events;
    bool markers;
};

class RefreshSelectivityTest : public EditControllerTest, public ::testing::WithParamInterface<RefreshCase> {};

TEST_P(RefreshSelectivityTest, RebuildsOnlyWhatTheCodesTouchAndTheTimelineAlways) {
    LoadStandard();
    const RefreshCase& c = GetParam();
    QSignalSpy eventResets(EventModel(), &QAbstractItemModel::modelReset);
    QSignalSpy markerResets(MarkerModel(), &QAbstractItemModel::modelReset);
    const auto barsBefore = editModel->barsBeats;
    // Emptied first, so the four regions and two markers counted below can only have been put
    // there by the refresh.
    timeline->ClearItems();

    edit->RefreshAfterEdit(c.codes, false);

    EXPECT_EQ(editModel->barsBeats != barsBefore, c.barsBeats);
    // An exact count: a rebuilt list resets once, and a list the codes don't touch doesn't reset
    // at all. The row totals stay at 5 and 2 in every case because the log itself is unchanged.
    EXPECT_EQ(eventResets.count(), c.events ? 1 : 0);
    EXPECT_EQ(markerResets.count(), c.markers ? 1 : 0);
    EXPECT_EQ(timeline->RegionItems().size(), 4u);
    EXPECT_EQ(timeline->MarkerItems().size(), 2u);
    EXPECT_EQ(EventModel()->rowCount(), 5);
    EXPECT_EQ(MarkerModel()->rowCount(), 2);
}

// A click is the one code here that changes the bars as well as a list. With no codes and no edit
// in the history there is nothing to narrow the refresh by, so everything is rebuilt. For 'E' the
// trace is one marker reset, no event reset and the same barsBeats.
INSTANTIATE_TEST_SUITE_P(
    Codes, RefreshSelectivityTest,
    ::testing::Values(RefreshCase{"marker", {'E'}, false, false, true},
                      RefreshCase{"vamp", {'@'}, false, true, false},
                      RefreshCase{"click", {'L'}, true, true, false},
                      RefreshCase{"noCodesEmptyHistory", {}, true, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditControllerTest, NewRowsLeaveNoRowCurrentAndSelectNothing) {
    LoadStandard();
    // The fixture leaves the two controllers unconnected. With this link, an event row announced
    // by mistake would also show up as a selected region at the end.
    QObject::connect(edit.get(), &qt::EditController::EventItemChangedSignal, timeline.get(),
                     &qt::TimelineController::SelectEventItem);
    QSignalSpy eventRows(edit.get(), &qt::EditController::EventItemChangedSignal);
    QSignalSpy markerRows(edit.get(), &qt::EditController::MarkerItemChangedSignal);
    // A list view given rows makes its first row current by itself.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        EXPECT_EQ(CurrentIndex(EventView()), -1);
        EXPECT_EQ(CurrentIndex(MarkerView()), -1);
        EXPECT_EQ(editModel->selectedEvent, nullptr);
        EXPECT_FALSE(BarButton("editButtonControl")->isEnabled());
        // The first pass checks the state left by loading and the second checks the state left by
        // this refresh. The refresh at the end of the second pass is covered by the signal counts
        // and the region check after the loop.
        edit->RefreshAfterEdit({}, true);
    }
    EXPECT_EQ(eventRows.count() + markerRows.count(), 0);
    for (const auto& item : timeline->RegionItems()) EXPECT_FALSE(item->IsSelected());
}

TEST_F(EditControllerTest, AnAddListsTheEventSetsBothFlagsAndUndoAndRedoWalkTheHistory) {
    LoadStandard();
    ASSERT_FALSE(editModel->changeLogNeedsSave);
    // Ticks 30720 to 32640 are bar 17, past the last vamp's end at 21120 and inside the song's
    // 96000, so the editor accepts it.
    edit->onZarnMakeEvent(CL::Vamp(30720, 32640, "", 5));

    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(EventModel()->rowCount(), 6);
    EXPECT_TRUE(editModel->changeLogNeedsSave);
    EXPECT_TRUE(editModel->changeLogNeedsUpload);
    EXPECT_TRUE(BarButton("undoButtonControl")->isEnabled());
    EXPECT_TRUE(BarButton("saveControl")->isEnabled());
    EXPECT_TRUE(BarButton("shareControl")->isEnabled());
    EXPECT_EQ(timeline->RegionItems().size(), 5u);

    // The add was the only edit, so one undo empties the history behind it: undo goes grey, redo
    // becomes available and the list is back to five rows.
    edit->UndoRequested();
    EXPECT_EQ(EventModel()->rowCount(), 5);
    EXPECT_FALSE(BarButton("undoButtonControl")->isEnabled());
    EXPECT_TRUE(BarButton("redoButtonControl")->isEnabled());
    edit->RedoRequested();
    EXPECT_EQ(EventModel()->rowCount(), 6);
    EXPECT_EQ(timeline->RegionItems().size(), 5u);
}

TEST_F(EditControllerTest, ARefusedAddShowsTheEditorsReasonRebuildsTheTimelineAndLeavesTheFlags) {
    LoadStandard();
    // Compared with its earlier value, because this test assumes nothing about how the upload flag
    // stands after loading.
    const bool uploadBefore = editModel->changeLogNeedsUpload;
    // Lies wholly inside the first vamp, which runs from 1920 to 3840.
    const CL::Vamp overlapping(2400, 3000, "", 1);
    std::string reason;
    // Asks the editor directly first, to learn the wording of its refusal. The refused call must
    // leave the log as it was, so that the controller's identical attempt below is turned down for
    // the same reason.
    try {
        // As a tool's OK asks: judged whole.
        Editor().AddEvent(overlapping, CL::Fit::Whole);
        FAIL() << "the editor took an overlapping vamp";
    } catch (const CL::EditorError& refusal) {
        reason = refusal.what();
    }

    edit->onZarnMakeEvent(overlapping);

    ASSERT_EQ(messages.shown.size(), 1u);
    // An add and a move put different sentences before the editor's reason, so both texts are
    // checked in full.
    EXPECT_EQ(messages.shown[0].first, "The edit could not be made on this song. " + reason);
    EXPECT_EQ(messages.shown[0].second, "Edit Failed");
    EXPECT_EQ(timeline->RegionItems().size(), 4u) << "the items cleared before the add are back";
    EXPECT_FALSE(editModel->changeLogNeedsSave);
    EXPECT_EQ(editModel->changeLogNeedsUpload, uploadBefore);
}

TEST_F(EditControllerTest, ARefusedMoveShowsItsReasonAndRebuildsNothingByItself) {
    LoadStandard();
    // A copy of the event, so it stays valid whatever happens to the model's list. EventRow finds
    // the first '@', the vamp at 1920.
    const CL::Vamp first(*editModel->events[static_cast<std::size_t>(EventRow('@'))]);
    std::string reason;
    try {
        // The new range of 19000 to 20000 runs into the second vamp, which starts at 19200.
        Editor().EditEventStartEndValues(first, 19000, 20000, false, false);
        FAIL() << "the editor moved a vamp onto another";
    } catch (const CL::EditorError& refusal) {
        reason = refusal.what();
    }
    QSignalSpy eventResets(EventModel(), &QAbstractItemModel::modelReset);
    // Only the address matters: a rebuilt timeline would have a new QML object for its first
    // region, so the same address afterwards means the items were left alone.
    QObject* itemBefore = timeline->RegionItems().front()->GetQmlObject();

    edit->onZarnMoveEvent(first, 19000, 20000);

    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].first, "The edit could not be completed because: " + reason);
    EXPECT_EQ(messages.shown[0].second, "Edit Failed");
    EXPECT_EQ(eventResets.count(), 0);
    EXPECT_EQ(timeline->RegionItems().front()->GetQmlObject(), itemBefore);
}

TEST_F(EditControllerTest, UndoWithNothingToUndoAndDeleteWithoutSelectionOnlyPauseTheView) {
    LoadStandard();
    QSignalSpy eventResets(EventModel(), &QAbstractItemModel::modelReset);
    QSignalSpy markerResets(MarkerModel(), &QAbstractItemModel::modelReset);

    // Even with an empty history the request stops the timeline from following the view, before it
    // is known whether there is anything to undo.
    edit->UndoRequested();
    EXPECT_FALSE(timeline->IsFollowingView());
    edit->RedoRequested();
    edit->DeleteRequested();

    // A refresh without codes on an empty history would reset both lists, as the
    // noCodesEmptyHistory case shows. No resets therefore means that none of the three requests
    // got as far as a refresh.
    EXPECT_EQ(eventResets.count() + markerResets.count(), 0);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_FALSE(editModel->changeLogNeedsSave);
    EXPECT_EQ(EventModel()->rowCount(), 5);
}

TEST_F(EditControllerTest, DeleteRemovesTheSelectedRowAndClearsTheSelection) {
    LoadStandard();
    const int repeatRow = EventRow('A');
    ChooseRow(EventView(), repeatRow);
    ASSERT_NE(editModel->selectedEvent, nullptr);

    // Takes no argument: what is deleted is the model's selectedEvent, which choosing the row has
    // just set.
    edit->DeleteRequested();

    // The selection is a plain pointer to an event that is now gone from the list, so it has to be
    // cleared along with the deletion.
    EXPECT_EQ(editModel->selectedEvent, nullptr);
    EXPECT_EQ(EventRow('A'), -1);
    EXPECT_EQ(EventModel()->rowCount(), 4);
    EXPECT_FALSE(BarButton("deleteButtonControl")->isEnabled());
    EXPECT_TRUE(BarButton("undoButtonControl")->isEnabled());
}

TEST_F(EditControllerTest, AnEventRowSelectsInTheModelEnablesEditAndDeleteAndSelectsOnTheTimeline) {
    LoadStandard();
    QObject::connect(edit.get(), &qt::EditController::EventItemChangedSignal, timeline.get(),
                     &qt::TimelineController::SelectEventItem);
    ASSERT_FALSE(BarButton("editButtonControl")->isEnabled());
    const int repeatRow = EventRow('A');

    ChooseRow(EventView(), repeatRow);

    // Compares addresses, not contents: the selection must be the very object the model holds for
    // that row.
    EXPECT_EQ(editModel->selectedEvent, editModel->events[static_cast<std::size_t>(repeatRow)].get());
    EXPECT_TRUE(BarButton("editButtonControl")->isEnabled());
    EXPECT_TRUE(BarButton("deleteButtonControl")->isEnabled());
    int selected = 0;
    // Walks all the regions, so that a selection on the wrong item or on more than one would be
    // noticed.
    for (const auto& item : timeline->RegionItems()) {
        if (!item->IsSelected()) continue;
        ++selected;
        EXPECT_EQ(item->GetEvent()->code(), 'A');
    }
    EXPECT_EQ(selected, 1);
}

TEST_F(EditControllerTest, ATimelineMarkerClearsTheEventRowAndMakesItsMarkerRowCurrent) {
    LoadStandard();
    ChooseRow(EventView(), EventRow('@'));
    // The second marker item is "Theme" at 5760, which is also row 1 of the marker list.
    const cmn::ZarnEvent* theme = timeline->MarkerItems()[1]->GetEvent();

    // As the main window relays a timeline selection: the other list first.
    edit->ClearEventListSelection();
    edit->onZarnMarkerSelectedExternally(*theme);

    EXPECT_EQ(CurrentIndex(EventView()), -1);
    EXPECT_EQ(CurrentIndex(MarkerView()), 1);
    EXPECT_EQ(editModel->selectedEvent, editModel->markers[1]);
    EXPECT_TRUE(BarButton("editButtonControl")->isEnabled());
}

TEST_F(EditControllerTest, AnEventTheListDoesNotShowClearsTheSelectionInsteadOfKeepingTheOldOne) {
    LoadStandard();
    ChooseRow(EventView(), EventRow('@'));
    ASSERT_NE(editModel->selectedEvent, nullptr);
    // A well-formed vamp whose ticks match no row in the log.
    const CL::Vamp unlisted(50000, 51000, "", 1);

    edit->onZarnEditSelectedExternally(unlisted);

    EXPECT_EQ(CurrentIndex(EventView()), -1);
    // If the old selection stayed, Delete would remove the earlier vamp while the user was looking
    // at another event.
    EXPECT_EQ(editModel->selectedEvent, nullptr);
    EXPECT_FALSE(BarButton("deleteButtonControl")->isEnabled());
}

TEST_F(EditControllerTest, AnOscCueChosenWhileOscIsOffClearsTheSelection) {
    LoadStandard(false);
    // A vamp is chosen first so that there is a selection to lose. Without it the null check at
    // the end would hold even if the cue were simply ignored.
    ChooseRow(EventView(), EventRow('@'));
    ASSERT_NE(editModel->selectedEvent, nullptr);

    ChooseRow(EventView(), EventRow('S'));

    EXPECT_EQ(editModel->selectedEvent, nullptr);
    EXPECT_FALSE(BarButton("editButtonControl")->isEnabled());
}

TEST_F(EditControllerTest, AMarkerRowSeeksAndMovesThePlayheadWhileStoppedAndAnIndexPastTheMarkersIsIgnored) {
    LoadStandard();
    std::vector<qt::MarkerListSelection> announced;
    // Only its address is used, as the key under which the callback is added and removed.
    int target = 0;
    notify::callbackDispatcher.AddCallback(&target, notify::names::editControllerMarkerListSelected,
                                           [&announced](void* datum) {
                                               announced.push_back(*static_cast<qt::MarkerListSelection*>(datum));
                                           });

    // With two markers, row 1 is the last valid one, 2 is one past the end and -1 stands for no
    // row. Only the first of the three may be announced.
    ASSERT_TRUE(QMetaObject::invokeMethod(panel, "markerSelected", Q_ARG(int, 1)));
    ASSERT_TRUE(QMetaObject::invokeMethod(panel, "markerSelected", Q_ARG(int, 2)));
    ASSERT_TRUE(QMetaObject::invokeMethod(panel, "markerSelected", Q_ARG(int, -1)));
    // The callback refers to the local vector, so it must leave the dispatcher before that vector
    // goes out of scope.
    notify::callbackDispatcher.RemoveCallbacksForTarget(&target);

    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0].tick, 5760u);
    EXPECT_FALSE(announced[0].playing);
    EXPECT_EQ(editModel->selectedEvent, editModel->markers[1]);
    auto* playhead = timeline->GetQmlObject()->property("playheadItem").value<QObject*>();
    // (5760 - 8) / 25 = 230.08, which rounds to 230.
    EXPECT_DOUBLE_EQ(playhead->property("basePos").toDouble(), std::round((5760 - 8) / 25.0));
}

TEST_F(EditControllerTest, TheVersionLabelAndThePassedMarkerFollowTheController) {
    LoadStandard();
    EXPECT_EQ(panel->property("logVersionText").toString(),
              QString::fromStdString("Log v" + manager->GetLogVersion()));
    // The signal belongs to a property declared in QML, so it is named by its text and not by a
    // C++ member pointer.
    QSignalSpy passedWrites(MarkerView(), SIGNAL(passedIndexChanged()));

    // Both ticks are past "Theme" at 5760, so they give row 1 and only the first call writes it.
    // Tick 0 comes before "Intro" at 960 and gives -1, the second write.
    edit->SetPassedMarkerTick(6000);
    edit->SetPassedMarkerTick(7000);
    EXPECT_EQ(MarkerView()->property("passedIndex").toInt(), 1);
    edit->SetPassedMarkerTick(0);
    EXPECT_EQ(MarkerView()->property("passedIndex").toInt(), -1);
    EXPECT_EQ(passedWrites.count(), 2) << "an unchanged row writes nothing";
}

}  // namespace
}  // namespace zarn::test
