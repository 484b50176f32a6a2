// Select All as a musical director uses it on the demo show: the Edit menu's
// Select All, then a range tool of the edit bar, whose window opens on the
// whole song, from its first bar to its end, and whose OK makes an event over
// that range. A song whose audio ticks were never marked selected nothing:
// the tool opened on the first bar for both points.
#include <QAbstractItemModel>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <ostream>
#include <string>
#include <vector>

#include "musical_ui/controllers/Sources/edit_tool_controller.h"
#include "musical_ui/tests/main_window/walkthrough_fixture.h"
#include "qml/com/tallowmere/zarn_ui/dialog_controller.h"

namespace zarn::test {
namespace {

struct SelectAllCase {
    const char* button;
    unsigned char code;
    const char* title;
    const char* type;  // of the event list row
};

class SelectAllWalkthrough : public WalkthroughFixture, public ::testing::WithParamInterface<SelectAllCase> {
protected:
    bool MessageShown() const {
        qt::DialogController* dialog = controller->GetMessageDialog();
        QObject* box = dialog ? dialog->GetQmlObject() : nullptr;
        return box && box->property("visible").toBool();
    }
    // In and out points of the event list's rows of one type.
    std::vector<std::string> Rows(const QString& type) {
        std::vector<std::string> rows;
        auto* model = qvariant_cast<QAbstractItemModel*>(Property("eventListModel"));
        if (!model) return rows;
        const int typeRole = model->roleNames().key("type", -1);
        const int in = model->roleNames().key("inbeat", -1);
        const int out = model->roleNames().key("out", -1);
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, 0);
            if (model->data(index, typeRole).toString() != type) continue;
            rows.push_back(model->data(index, in).toString().toStdString() + " " +
                           model->data(index, out).toString().toStdString());
        }
        return rows;
    }
};

TEST_P(SelectAllWalkthrough, TheToolOpensOnTheWholeSongAndOkCoversIt) {
    const SelectAllCase& c = GetParam();
    Open();
    auto* mainWindow = qobject_cast<QQuickWindow*>(window);
    ASSERT_NE(mainWindow, nullptr);
    const std::vector<std::string> before = Rows(c.type);

    QObject* selectAll = Menu()->findChild<QObject*>(QStringLiteral("selectAllAction"));
    ASSERT_NE(selectAll, nullptr);
    ASSERT_TRUE(QMetaObject::invokeMethod(selectAll, "trigger"));
    QObject* timeline = qvariant_cast<QObject*>(Property("timelineControl"));
    ASSERT_NE(timeline, nullptr);
    EXPECT_TRUE(timeline->property("selectionActive").toBool());
    EXPECT_GT(timeline->property("selectionEnd").toInt(), timeline->property("selectionStart").toInt());

    Click(Item(window, c.button));
    QQuickWindow* toolWindow = ToolWindowOf(c.code);
    ASSERT_NE(toolWindow, nullptr);
    EXPECT_EQ(toolWindow->title(), c.title);
    QObject* panel = toolWindow->findChild<QObject*>(QStringLiteral("barAndBeatPanel"));
    ASSERT_NE(panel, nullptr);
    // The Overture: bar 1 after its lead-in bar, ten bars of 4/4 in all.
    EXPECT_EQ(panel->property("inBar").toString(), "1");
    EXPECT_EQ(panel->property("inBeat").toString(), "1");
    EXPECT_EQ(panel->property("outBar").toString(), "10");
    EXPECT_EQ(panel->property("outBeat").toString(), "1");

    Click(Item(toolWindow, "okButton"));
    Process(std::chrono::milliseconds(100));
    EXPECT_FALSE(MessageShown()) << "the edit was refused";
    std::vector<std::string> after = Rows(c.type);
    ASSERT_EQ(after.size(), before.size() + 1);
    for (const std::string& row : before) std::erase(after, row);
    EXPECT_EQ(after, (std::vector<std::string>{"0001|01 0010|01"}));
}

// The tool window's own Select All button: the first beat of the song in,
// its end out. The Overture's bar and beat grid runs on to beat 4 of bar 10
// past the song's end on its first beat; the choosers offered those beats and
// Select All showed beat 4, out of the beat list that the out-beat box held
// for bar 1, while the edit was put at the end without a word.
TEST_P(SelectAllWalkthrough, TheWindowsSelectAllShowsTheSongsEnd) {
    const SelectAllCase& c = GetParam();
    Open();
    const std::vector<std::string> before = Rows(c.type);

    Click(Item(window, c.button));
    QQuickWindow* toolWindow = ToolWindowOf(c.code);
    ASSERT_NE(toolWindow, nullptr);
    QObject* panel = toolWindow->findChild<QObject*>(QStringLiteral("barAndBeatPanel"));
    ASSERT_NE(panel, nullptr);
    Click(Item(toolWindow, "selectAllButton"));
    Process(std::chrono::milliseconds(50));
    EXPECT_EQ(panel->property("inBar").toString(), "1");
    EXPECT_EQ(panel->property("inBeat").toString(), "1");
    EXPECT_EQ(panel->property("outBar").toString(), "10");
    EXPECT_EQ(panel->property("outBeat").toString(), "1");
    QObject* outBeats = toolWindow->findChild<QObject*>(QStringLiteral("outBeatInput"));
    ASSERT_NE(outBeats, nullptr);
    EXPECT_EQ(outBeats->property("count").toInt(), 1) << "bar 10 has only its first beat inside the song";

    Click(Item(toolWindow, "okButton"));
    Process(std::chrono::milliseconds(100));
    EXPECT_FALSE(MessageShown()) << "the edit was refused";
    std::vector<std::string> after = Rows(c.type);
    ASSERT_EQ(after.size(), before.size() + 1);
    for (const std::string& row : before) std::erase(after, row);
    EXPECT_EQ(after, (std::vector<std::string>{"0001|01 0010|01"}));
}

INSTANTIATE_TEST_SUITE_P(RangeTools, SelectAllWalkthrough,
                         ::testing::Values(SelectAllCase{"transposeButton", 'C', "Transpose Key", "Transpose"},
                                           SelectAllCase{"tempoButton", 'D', "Scale Tempo", "TempoScale"}),
                         [](const auto& info) { return std::string(info.param.type); });

struct SongChangeCase {
    const char* name;
    bool fromSecondSong;  // the selection is made on the Ballad, else on the Overture
    const char* button;   // of the transport, to the other song
};

void PrintTo(const SongChangeCase& c, std::ostream* out) { *out << c.name; }

class SelectionAcrossSongs : public WalkthroughFixture, public ::testing::WithParamInterface<SongChangeCase> {};

// A selection marks bars of the song it was made on. Carried over to another
// song it marked bars of that song the operator never chose (past its end,
// when the first was longer), and a range tool opened on them: on the Finale
// an Overture selection gave bar 10 of a nine-bar song and no beat.
TEST_P(SelectionAcrossSongs, AnotherSongOpensWithoutTheSelection) {
    const SongChangeCase& c = GetParam();
    Open();
    if (c.fromSecondSong) {
        Click(Item(window, "nextButton"));
        ASSERT_TRUE(DrainBus());
        ASSERT_EQ(Player().GetCurrentSongNumber(), "2");
    }
    const std::string selectedOn = Player().GetCurrentSongNumber();
    QObject* selectAll = Menu()->findChild<QObject*>(QStringLiteral("selectAllAction"));
    ASSERT_NE(selectAll, nullptr);
    ASSERT_TRUE(QMetaObject::invokeMethod(selectAll, "trigger"));
    QObject* timeline = qvariant_cast<QObject*>(Property("timelineControl"));
    ASSERT_NE(timeline, nullptr);
    ASSERT_TRUE(timeline->property("selectionActive").toBool());

    Click(Item(window, c.button));
    ASSERT_TRUE(DrainBus());
    ASSERT_NE(Player().GetCurrentSongNumber(), selectedOn);
    EXPECT_FALSE(timeline->property("selectionActive").toBool());
    QQuickItem* rect = Item(timeline, "selectionRect");
    ASSERT_NE(rect, nullptr);
    EXPECT_FALSE(rect->isVisible());

    // The tool takes the playhead instead, at the new song's first bar.
    Click(Item(window, "transposeButton"));
    QQuickWindow* toolWindow = ToolWindowOf('C');
    ASSERT_NE(toolWindow, nullptr);
    QObject* panel = toolWindow->findChild<QObject*>(QStringLiteral("barAndBeatPanel"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->property("inBar").toString().toStdString(), "1");
    EXPECT_EQ(panel->property("inBeat").toString().toStdString(), "1");
    EXPECT_EQ(panel->property("outBar").toString().toStdString(), "1");
    EXPECT_EQ(panel->property("outBeat").toString().toStdString(), "1");
}

INSTANTIATE_TEST_SUITE_P(Transport, SelectionAcrossSongs,
                         ::testing::Values(SongChangeCase{"NextSong", false, "nextButton"},
                                           SongChangeCase{"PreviousSong", true, "prevButton"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zarn::test
