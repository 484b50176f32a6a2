// Contract of the edit panel in the real main window on the demo show: the
// controllers reach the panel only by the names its QML declares, and the
// main window relays selections, drags and attacca changes between the
// timeline, the lists and the player.
#include <QCoreApplication>
#include <QQuickItem>

#include "musical_ui/controllers/Sources/edit_controller.h"
#include "musical_ui/controllers/Sources/edit_model.h"
#include "musical_ui/controllers/Sources/event_list_controller.h"
#include "musical_ui/controllers/Sources/responsive_menu_controller.h"
#include "musical_ui/tests/main_window/main_window_fixture.h"
#include "tests/support/output_capture.h"

namespace zarn::test {
namespace {

// Drives the whole main window from its QML side and checks what arrives on the other side. A test
// calls OpenWindow first, because the lookup helpers dereference the controller and the QML
// objects without null checks. It then sets a property or invokes a signal on a panel or timeline
// item, and reads the outcome from list models, item properties, the edit model or the player.
// Effects that pass through the bus need DrainBus or WaitUntil before they are read; the others
// are checked straight after the call.
class MainWindowEditTest : public MainWindowFixture {
protected:
    void OpenWindow() {
        // Capturing starts before Open because the connections are made, and may complain, while
        // the window loads. It stops before Err is read.
        OutputCapture capture;
        Open();
        capture.Stop();
        // A name the views do not declare fails its string connection.
        EXPECT_EQ(capture.Err().find(" has no "), std::string::npos) << capture.Err();
        ASSERT_NE(Edit(), nullptr);
        // The player announces its first song; the lists follow it.
        ASSERT_TRUE(DrainBus());
    }
    qt::EditController* Edit() const { return controller->GetEditController(); }
    QObject* Panel() const { return qvariant_cast<QObject*>(Property("editPanelControl")); }
    QObject* PanelChild(const char* alias) const { return qvariant_cast<QObject*>(Panel()->property(alias)); }
    // Two hops: the panel exposes the edit bar by alias, and the bar exposes its buttons by
    // aliases of its own.
    QQuickItem* BarButton(const char* alias) const {
        return qvariant_cast<QQuickItem*>(PanelChild("editBarControl")->property(alias));
    }
    QAbstractItemModel* Model(const char* property) const {
        return qvariant_cast<QAbstractItemModel*>(Property(property));
    }
    // Finds the role number by searching roleNames for the name. A name the model lacks gives key
    // 0, which is Qt::DisplayRole, so a misspelt role shows up as a wrong text and not as an
    // error.
    QString Data(const char* property, int row, const char* role) const {
        QAbstractItemModel* model = Model(property);
        return model->data(model->index(row, 0), model->roleNames().key(role)).toString();
    }
    int CurrentIndex(const char* alias) const { return PanelChild(alias)->property("currentIndex").toInt(); }
    // The timeline's item views in one of its rows.
    QList<QQuickItem*> RowItems(const char* row) const {
        // Items of an earlier build wait for their deferred deletion.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QObject* timeline = qvariant_cast<QObject*>(Property("timelineControl"));
        return qvariant_cast<QQuickItem*>(timeline->property(row))->childItems();
    }
    // Returns the first child that has both properties, whatever their values. The row's children
    // may include helper items such as a Repeater, and isValid tells those apart from event views.
    QQuickItem* ItemWith(const char* row, const char* property) const {
        for (QQuickItem* item : RowItems(row))
            if (item->property(property).isValid() && item->property("selected").isValid()) return item;
        return nullptr;
    }
};

TEST_F(MainWindowEditTest, TheDemoShowFillsThePanelThroughItsAliases) {
    OpenWindow();
    ASSERT_NE(Model("songListModel"), nullptr);
    ASSERT_NE(Model("markerListModel"), nullptr);
    ASSERT_NE(Model("eventListModel"), nullptr);
    ASSERT_EQ(Model("songListModel")->rowCount(), 3);
    EXPECT_EQ(Data("songListModel", 0, "song_name"), QStringLiteral("Overture"));
    EXPECT_EQ(Data("songListModel", 1, "status"), QStringLiteral("continue"));
    EXPECT_EQ(Data("songListModel", 2, "song_number"), QStringLiteral("3"));
    EXPECT_EQ(CurrentIndex("songListControl"), 0);
    EXPECT_GT(Model("markerListModel")->rowCount(), 0);
    EXPECT_EQ(Data("eventListModel", 0, "type"), QStringLiteral("Vamp"));
    EXPECT_EQ(Panel()->property("logVersionText").toString(), QStringLiteral("Log v1.0"));
    // Opening the show must not count as an edit, although the lists were filled and the first
    // song was announced on the way.
    EXPECT_FALSE(BarButton("editButtonControl")->isEnabled());
    EXPECT_FALSE(BarButton("saveControl")->isEnabled());
    EXPECT_FALSE(controller->HasUnsavedChanges());
}

TEST_F(MainWindowEditTest, ListRowsAndTimelineItemsSelectEachOther) {
    OpenWindow();
    // Writing currentIndex stands in for picking the row; no mouse event is sent.
    PanelChild("eventListControl")->setProperty("currentIndex", 0);
    QQuickItem* vamp = nullptr;
    // A child without a selected property yields an invalid QVariant, which reads as false, so
    // helper items drop out here by themselves.
    for (QQuickItem* item : RowItems("editsBar"))
        if (item->property("selected").toBool()) vamp = item;
    ASSERT_NE(vamp, nullptr) << "the vamp row selects its region";
    EXPECT_TRUE(BarButton("deleteButtonControl")->isEnabled());

    QQuickItem* marker = ItemWith("markersBar", "labelText");
    ASSERT_NE(marker, nullptr);
    ASSERT_TRUE(QMetaObject::invokeMethod(marker, "clicked"));

    // An index of -1 means no current row: picking the marker must clear the event list as well as
    // set the marker list.
    EXPECT_EQ(CurrentIndex("eventListControl"), -1);
    EXPECT_EQ(CurrentIndex("markerListControl"), 0);
    // Compares pointers, so the selection has to be the very object held in markers and not an
    // equal copy.
    EXPECT_EQ(Edit()->GetEditModel()->selectedEvent, Edit()->GetEditModel()->markers[0]);
    // Reads the item found before the click, so the selection has to change on the existing view.
    EXPECT_FALSE(vamp->property("selected").toBool());
}

TEST_F(MainWindowEditTest, APlaylistClickLoadsItsSongAndTheListsFollow) {
    OpenWindow();
    ASSERT_TRUE(QMetaObject::invokeMethod(PanelChild("songListControl"), "itemClicked", Q_ARG(int, 2)));
    // The signal carries the row, 2, while the model holds the song's number as text, "3". The
    // song change is not complete when invokeMethod returns, hence the wait.
    ASSERT_TRUE(WaitUntil([&] { return Edit()->GetEditModel()->currentSongNumber == "3"; }));
    EXPECT_EQ(Player().GetCurrentSongNumber(), "3");
    EXPECT_EQ(CurrentIndex("songListControl"), 2);
}

TEST_F(MainWindowEditTest, AStateIconStoresTheStateAndMarksTheLogEdited) {
    OpenWindow();
    // Unlike itemClicked, this signal carries the song number and not the row: "3" is the song in
    // row 2. Its stored state 1 is shown as "continue".
    ASSERT_TRUE(
        QMetaObject::invokeMethod(PanelChild("songListControl"), "attaccaStateChanged", Q_ARG(QString, "3")));
    EXPECT_EQ(Player().GetAttacca("3"), 1);
    EXPECT_EQ(Data("songListModel", 2, "status"), QStringLiteral("continue"));
    EXPECT_TRUE(BarButton("saveControl")->isEnabled());
    EXPECT_TRUE(BarButton("shareControl")->isEnabled());
    EXPECT_TRUE(controller->HasUnsavedChanges());
}

TEST_F(MainWindowEditTest, DeleteFromTheBarAndUndoAndRedoFromTheMenuReachTheEditor) {
    OpenWindow();
    // Counted before the deletion, so the checks below compare against the demo's own number of
    // events instead of a fixed one.
    const int rows = Model("eventListModel")->rowCount();
    // The bar's delete signal carries no argument and acts on the selection, so a row has to be
    // current first.
    PanelChild("eventListControl")->setProperty("currentIndex", 0);
    ASSERT_TRUE(QMetaObject::invokeMethod(PanelChild("editBarControl"), "deleteButton"));
    EXPECT_EQ(Model("eventListModel")->rowCount(), rows - 1);
    EXPECT_TRUE(Menu()->property("canUndo").toBool()) << "the menu hears the edit bar's state";

    // Emitted on the controller itself, so this covers the path from the menu controller to the
    // editor, not the menu's own buttons.
    emit controller->GetMenuController()->UndoRequested();
    EXPECT_EQ(Model("eventListModel")->rowCount(), rows);
    EXPECT_TRUE(BarButton("redoButtonControl")->isEnabled());
    emit controller->GetMenuController()->RedoRequested();
    EXPECT_EQ(Model("eventListModel")->rowCount(), rows - 1);
}

TEST_F(MainWindowEditTest, ADraggedRegionIsClampedToTheSongAndMoved) {
    OpenWindow();
    const std::string song = Player().GetCurrentSongNumber();
    const unsigned int songStart = Player().GetSongStartTickIndex(song);
    // A reference into the edit model, used only up to the drag. The drag may replace the event,
    // so length is copied now and events[0] is looked up again afterwards.
    const auto& first = *Edit()->GetEditModel()->events[0];
    const int length = static_cast<int>(first.end() - first.start());
    QQuickItem* region = nullptr;
    // Views are placed in unscaled pixels of 25 ticks, rounded down: an event at tick 4800 would
    // have basePosition 192.
    for (QQuickItem* item : RowItems("editsBar"))
        if (item->property("basePosition").toInt() == static_cast<int>(first.start() / 25)) region = item;
    ASSERT_NE(region, nullptr);

    // Dragged whole to before the song's first tick.
    ASSERT_TRUE(QMetaObject::invokeMethod(region, "dragged", Q_ARG(int, -10), Q_ARG(int, -10 + length / 25),
                                          Q_ARG(bool, false), Q_ARG(bool, false)));

    // The drag's -10 pixels equal tick -250, which lies before any song start, so the clamp has to
    // act.
    const auto& moved = *Edit()->GetEditModel()->events[0];
    EXPECT_EQ(moved.start(), songStart);
    // A whole move keeps the region's length.
    EXPECT_EQ(static_cast<int>(moved.end() - moved.start()), length);
    EXPECT_TRUE(BarButton("undoButtonControl")->isEnabled());
}

}  // namespace
}  // namespace zarn::test
