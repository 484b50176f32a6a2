// The song, marker and event lists over the real views: their models, the
// order of their rows and what their signals carry.
#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include "musical_ui/controllers/Sources/marker_list_model.h"
#include "musical_ui/tests/edit_panel/edit_panel_fixture.h"
#include "tests/support/output_capture.h"

namespace zarn::test {
namespace {

class ListControllersTest : public EditPanelFixture {
protected:
    void LoadThreeSongs() {
        // The numbers 1, 2 and 10 tell numeric order from text order, which would put "10" before
        // "2". Marker "B" is written before the earlier "A" to show that the list sorts by tick
        // and not by place in the log.
        Load({EditSong("1", "One"), EditSong("2", "Two"), EditSong("10", "Ten")},
             ChangeLogBuilder("S")
                 .Song("1", "One", 480, 96000)
                 .Marker(1920, "B")
                 .Marker(960, "A")
                 .Vamp(1920, 3840, 2)
                 .Caesura(4800)
                 .Song("2", "Two", 480, 96000)
                 .Attacca(1)
                 .Song("10", "Ten", 480, 96000));
    }
    qt::SongListController& Songs() { return *edit->GetSongList(); }
    // Finds the role's number from its name, as QML delegates address roles. An unknown name gives
    // 0, which is Qt::DisplayRole, and for the event model that reads as an empty string.
    QString Data(QAbstractItemModel* model, int row, const char* role) {
        return model->data(model->index(row, 0), model->roleNames().key(role)).toString();
    }
};

TEST_F(ListControllersTest, ModelsPassTheItemModelTesterAndShowTheirRoles) {
    LoadThreeSongs();
    // In this mode a broken model rule ends the program at once. The testers are attached before
    // the refresh below, so they watch the rows being replaced as well as the rows already there.
    QAbstractItemModelTester songs(Songs().GetModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester markers(edit->GetMarkerList()->GetModel(),
                                     QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester events(edit->GetEventList()->GetModel(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    edit->RefreshAfterEdit({}, true);

    QAbstractItemModel* eventModel = edit->GetEventList()->GetModel();
    ASSERT_EQ(eventModel->rowCount(), 2);
    EXPECT_EQ(Data(eventModel, 0, "type"), QStringLiteral("Vamp"));
    EXPECT_EQ(Data(eventModel, 0, "inbeat"), QString::fromStdString(manager->GetBarString(1920)));
    EXPECT_EQ(Data(eventModel, 0, "out"), QString::fromStdString(manager->GetBarString(3840)));
    EXPECT_EQ(Data(eventModel, 1, "type"), QStringLiteral("Caesura"));
    // A caesura sits at one tick and has no end, so the column shows a dash.
    EXPECT_EQ(Data(eventModel, 1, "out"), QStringLiteral("-"));
    EXPECT_FALSE(eventModel->data(eventModel->index(0, 0), Qt::DisplayRole).isValid());

    QAbstractItemModel* markerModel = edit->GetMarkerList()->GetModel();
    EXPECT_EQ(Data(markerModel, 0, "name"), QStringLiteral("A"));
    EXPECT_EQ(Data(markerModel, 1, "location"), QString::fromStdString(manager->GetBarString(1920)));
}

TEST_F(ListControllersTest, SongsAreInNumericOrderAndARowClickLoadsOnlyAnotherSong) {
    LoadThreeSongs();
    QAbstractItemModel* model = Songs().GetModel();
    ASSERT_EQ(model->rowCount(), 3);
    EXPECT_EQ(Data(model, 0, "song_number"), QStringLiteral("1"));
    EXPECT_EQ(Data(model, 1, "song_number"), QStringLiteral("2"));
    EXPECT_EQ(Data(model, 2, "song_number"), QStringLiteral("10"));
    EXPECT_EQ(Data(model, 1, "status"), QStringLiteral("continue"));
    EXPECT_EQ(Data(model, 2, "song_name"), QStringLiteral("Ten"));
    EXPECT_EQ(CurrentIndex(SongView()), 0) << "the loaded song's row";

    OutputCapture capture;
    // Row 0 is the song already loaded, so the click must leave the player where it is. Row 2
    // below is song "10" and does load.
    Songs().ItemClicked_(0);
    EXPECT_EQ(player->GetCurrentSongNumber(), "1");
    Songs().ItemClicked_(2);
    capture.Stop();
    EXPECT_EQ(player->GetCurrentSongNumber(), "10");
    EXPECT_NE(capture.Out().find("Index Changed: 0\n"), std::string::npos);
}

TEST_F(ListControllersTest, AStateIconCyclesTheSongsStateAndAnUnlistedNumberReportsZero) {
    LoadThreeSongs();
    std::vector<std::pair<std::string, int>> changes;
    QObject::connect(edit.get(), &qt::EditController::AttaccaStateChanged,
                     [&changes](std::string number, qt::UInt8 state) { changes.emplace_back(number, state); });
    QSignalSpy rowChanges(Songs().GetModel(), &QAbstractItemModel::dataChanged);

    // Song "10" starts in state 0, and each click moves it one step: 1, 2, then round to 0. The
    // icon names the song by its number and not by its row.
    for (int click = 0; click < 3; ++click)
        ASSERT_TRUE(QMetaObject::invokeMethod(SongView(), "attaccaStateChanged", Q_ARG(QString, "10")));
    OutputCapture capture;
    // No song has number "7". The change is still announced, with state 0, but no row is touched,
    // which is why only three row changes are counted.
    ASSERT_TRUE(QMetaObject::invokeMethod(SongView(), "attaccaStateChanged", Q_ARG(QString, "7")));
    capture.Stop();

    const std::vector<std::pair<std::string, int>> expected{{"10", 1}, {"10", 2}, {"10", 0}, {"7", 0}};
    EXPECT_EQ(changes, expected);
    EXPECT_EQ(rowChanges.count(), 3);
    EXPECT_NE(capture.Err().find("Invalid index for attacca state change."), std::string::npos);
    // After the full cycle the state is 0 again, shown as "plays". State 1 shows as "continue" and
    // state 2 as "x".
    EXPECT_EQ(Data(Songs().GetModel(), 2, "status"), QStringLiteral("plays"));
}

TEST_F(ListControllersTest, RereadingTheStatesUpdatesOnlyTheRowsThatDiffer) {
    LoadThreeSongs();
    // Set on the player behind the list's back, so row 2 shows the old state until the states are
    // read again.
    player->SetAttacca("10", 2);
    QSignalSpy rowChanges(Songs().GetModel(), &QAbstractItemModel::dataChanged);

    edit->TriggerAttaccaUpdate();

    // One signal for three songs: the two rows whose state already matched are not announced.
    ASSERT_EQ(rowChanges.count(), 1);
    EXPECT_EQ(rowChanges[0][0].value<QModelIndex>().row(), 2);
    EXPECT_EQ(Data(Songs().GetModel(), 2, "status"), QStringLiteral("x"));
}

TEST_F(ListControllersTest, ARowFromOutsideIsMadeCurrentWithoutPassingItBack) {
    LoadThreeSongs();
    // These are the signals by which the lists pass a chosen row on. Sending one for a row that
    // came from outside would hand the selection back to where it came from.
    QSignalSpy eventRows(edit->GetEventList(), &qt::EventListController::CurrentItemChangedSignal);
    QSignalSpy markerRows(edit->GetMarkerList(), &qt::MarkerListController::CurrentItemChangedSignal);

    // The second event is the caesura. The second marker row is "B" at 1920, so both views move to
    // row 1.
    edit->GetEventList()->SelectEventRow(*editModel->events[1]);
    edit->GetMarkerList()->SelectMarkerRow(*editModel->markers[1]);

    EXPECT_EQ(CurrentIndex(EventView()), 1);
    EXPECT_EQ(CurrentIndex(MarkerView()), 1);
    EXPECT_EQ(eventRows.count(), 0);
    EXPECT_EQ(markerRows.count(), 0);
    EXPECT_EQ(editModel->selectedEvent, editModel->markers[1]) << "the view's report still selects";

    // A row the user chooses is passed on.
    MarkerView()->setProperty("currentIndex", 0);
    // The row went from 1 to 0 through the view itself, so this time the change counts as the
    // user's and is sent once.
    ASSERT_EQ(markerRows.count(), 1);
    EXPECT_EQ(markerRows[0][0].value<qt::MarkerInfoItem>().name, "A");
    EXPECT_EQ(markerRows[0][0].value<qt::MarkerInfoItem>().tick, 960);
    // The log keeps "B" before "A": the row still names the marker it shows.
    EXPECT_EQ(editModel->selectedEvent->value(), "A");
}

// A tick and the row expected for it, with -1 when no marker has been reached yet.
struct PassedCase {
    uint32_t tick;
    int row;
};

class LastMarkerRowTest : public ::testing::TestWithParam<PassedCase> {};

TEST_P(LastMarkerRowTest, CountsTheMarkersAtOrBeforeTheTick) {
    qt::MarkerListModel model;
    // Given out of order on purpose: the rows become "A" at 960 and "B" at 1920, and the expected
    // numbers hold only after that sorting.
    model.Reset({{"B", "", 1920}, {"A", "", 960}});
    EXPECT_EQ(model.LastMarkerRowAtOrBefore(GetParam().tick), GetParam().row);
}

// Each marker is tried one tick before and exactly on its own tick. 959 gives no row and 960 gives
// row 0, so a marker counts as passed on its own tick. Tick 5000 shows that the last row holds
// from there on.
INSTANTIATE_TEST_SUITE_P(Ticks, LastMarkerRowTest,
                         ::testing::Values(PassedCase{0, -1}, PassedCase{959, -1}, PassedCase{960, 0},
                                           PassedCase{1919, 0}, PassedCase{1920, 1}, PassedCase{5000, 1}));

TEST(MarkerListModelTest, SortsByTickKeepingTheOrderOfEqualTicksAndAnEmptyListHasNoRow) {
    qt::MarkerListModel model;
    // Asked before any rows are set: even a large tick finds nothing in an empty list.
    EXPECT_EQ(model.LastMarkerRowAtOrBefore(100000), -1);
    // "first" and "second" share tick 960 and must keep the order they were given in, so the sort
    // has to be stable. "late" comes first in the input and must end up last.
    model.Reset({{"late", "", 4800}, {"first", "", 960}, {"second", "", 960}});
    ASSERT_EQ(model.Rows().size(), 3u);
    EXPECT_EQ(model.Rows()[0].name, "first");
    EXPECT_EQ(model.Rows()[1].name, "second");
    EXPECT_EQ(model.Rows()[2].name, "late");
}

}  // namespace
}  // namespace zarn::test
