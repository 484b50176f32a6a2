// A click region changed as an operator changes it on the demo show's
// Finale (six bars of 6/8, then 4/4 from bar 6A): chosen in the event list,
// Edit, new bars and a new resolution, Return; Undo and Redo on the edit bar.
#include <QAbstractItemModel>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <string>
#include <tuple>
#include <vector>

#include "core/Sources/changelog/click.h"
#include "musical_ui/controllers/Sources/bar_list_model.h"
#include "musical_ui/controllers/Sources/edit_controller.h"
#include "musical_ui/controllers/Sources/edit_model.h"
#include "musical_ui/tests/main_window/walkthrough_fixture.h"
#include "musical_ui/tests/main_window/window_edit_steps.h"

namespace zarn::test {
namespace {

using Region = std::tuple<uint32_t, uint32_t, int>;  // start, end, click value

constexpr uint32_t kBar1 = 1440;    // 6/8 bars of 1440 ticks from here
constexpr uint32_t kBar3 = 4320;
constexpr uint32_t kBar6A = 8640;   // 4/4 bars of 1920 ticks from here
constexpr uint32_t kBar8 = 12480;

class ClickWalkthrough : public WalkthroughFixture {
protected:
    // The Finale, chosen in the playlist, with a dotted-quarter (3/8) click
    // over its first two 6/8 bars.
    void OpenFinaleWithClick() {
        Open();
        QObject* panel = qvariant_cast<QObject*>(Property("editPanelControl"));
        ASSERT_NE(panel, nullptr);
        QObject* songs = qvariant_cast<QObject*>(panel->property("songListControl"));
        ASSERT_NE(songs, nullptr);
        ASSERT_TRUE(QMetaObject::invokeMethod(songs, "itemClicked", Q_ARG(int, 2)));
        ASSERT_TRUE(WaitUntil([&] { return controller->GetEditModel()->currentSongNumber == "3"; }));
        const std::string id = Player().GetChangeLogEditor()->GetSuggestedEventIdAtTick(kBar1, 'L');
        controller->GetEditController()->onZarnMakeEvent(CL::Click(kBar1, kBar3, id, 12));
        ASSERT_EQ(Clicks(), (std::vector<Region>{{kBar1, kBar3, 12}}));
    }

    std::vector<Region> Clicks() {
        std::vector<Region> out;
        for (const auto& event : Player().GetChangeLogPanelEventsForSong("3")) {
            if (event->code() == CL::Click::evt_code) out.emplace_back(event->start(), event->end(), event->int_value());
        }
        return out;
    }

    // The click's row in the event list, then the edit bar's Edit.
    QQuickWindow* EditTheClick() {
        steps.SelectEventRow(steps.EventRow("Click"));
        Process(std::chrono::milliseconds(30));
        auto* mainWindow = qobject_cast<QQuickWindow*>(window);
        Focus(mainWindow);
        Click(Item(window, "editButton"));
        Process(std::chrono::milliseconds(50));
        return ToolWindowOf(CL::Click::evt_code);
    }

    // The bar and beat of a tick chosen in the tool's combo boxes of one side.
    void Choose(QQuickWindow* tool, const char* side, uint32_t tick) {
        const TL::BarsBeats position = Player().GetBarBeatByTick(tick, false, true);
        ASSERT_EQ(position.abs_time(), tick);
        const qt::BarListModel* bars = controller->GetEditTool(CL::Click::evt_code)->GetBarList();
        const int row = bars->RowOf(position);
        ASSERT_GE(row, 0) << tick;
        const int beat = static_cast<int>(bars->getBeats(row).value<QList<uint>>().indexOf(position.beat_number()));
        ASSERT_GE(beat, 0) << tick;
        const std::string bar = std::string(side) + "BarInput";
        const std::string beats = std::string(side) + "BeatInput";
        tool->findChild<QObject*>(bar.c_str())->setProperty("currentIndex", row);
        Process(std::chrono::milliseconds(30));
        tool->findChild<QObject*>(beats.c_str())->setProperty("currentIndex", beat);
        Process(std::chrono::milliseconds(30));
    }
    static void ChooseValue(QQuickWindow* tool, int value) {
        const int index = static_cast<int>(tool->property("clickCountModel").toList().indexOf(value));
        ASSERT_GE(index, 0) << value;
        tool->setProperty("clickCountIndex", index);
    }
    static std::string Notice(QQuickWindow* tool) {
        QObject* notice = tool->findChild<QObject*>("clickValueNotice");
        return notice ? notice->property("text").toString().toStdString() : "(no notice line)";
    }
    void PressReturn(QQuickWindow* tool) {
        Focus(tool);
        QTest::keyClick(tool, Qt::Key_Return);
        Process(std::chrono::milliseconds(50));
    }

    WindowEditSteps steps{window, controller};
};

TEST_F(ClickWalkthrough, MovedIntoTheOtherMeterWithItsNewValueIsOneStep) {
    OpenFinaleWithClick();
    QQuickWindow* tool = EditTheClick();
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->title(), "Edit Click Resolution");
    EXPECT_EQ(tool->property("clickCountModel").toList(), (QVariantList{1, 2, 3, 4, 6, 8, 12, 24}));

    // Into the 4/4 bars: the meter there has no 3/8, and the window says so.
    Choose(tool, "in", kBar6A);
    Choose(tool, "out", kBar8);
    EXPECT_EQ(tool->property("clickCountModel").toList(), (QVariantList{1, 2, 4, 8, 16}));
    EXPECT_EQ(Notice(tool), "The meter at the In position has no 3/8: 1/32 is chosen instead.");
    ChooseValue(tool, 4);
    EXPECT_EQ(Notice(tool), "") << "the operator's own choice needs no word";
    PressReturn(tool);

    EXPECT_EQ(ToolWindowOf(CL::Click::evt_code), nullptr);
    EXPECT_EQ(steps.DialogTitle().toStdString(), "");
    EXPECT_EQ(Clicks(), (std::vector<Region>{{kBar6A, kBar8, 4}}));

    auto* mainWindow = qobject_cast<QQuickWindow*>(window);
    Focus(mainWindow);
    Click(Item(window, "undoButton"));
    Process(std::chrono::milliseconds(50));
    EXPECT_EQ(Clicks(), (std::vector<Region>{{kBar1, kBar3, 12}})) << "one Undo restores it whole";
    Click(Item(window, "redoButton"));
    Process(std::chrono::milliseconds(50));
    EXPECT_EQ(Clicks(), (std::vector<Region>{{kBar6A, kBar8, 4}})) << "one Redo makes it again";
}

// Dotted halves over two and a half 6/8 bars: the new range would take the
// old dotted quarters, the new value the old range, but not the two together.
TEST_F(ClickWalkthrough, ARefusedCombinationLeavesTheClickAsItWas) {
    OpenFinaleWithClick();
    QQuickWindow* tool = EditTheClick();
    ASSERT_NE(tool, nullptr);
    Choose(tool, "out", kBar3 + 720);
    ChooseValue(tool, 24);
    PressReturn(tool);

    EXPECT_EQ(steps.DialogTitle().toStdString(), "Edit Failed");
    QObject* message = controller->GetMessageDialog()->GetQmlObject();
    EXPECT_TRUE(message->property("text").toString().endsWith(
        "Click edit does not create whole number of clicks for selected region."))
        << message->property("text").toString().toStdString();
    steps.AcceptDialog();
    EXPECT_EQ(Clicks(), (std::vector<Region>{{kBar1, kBar3, 12}}));
}

}  // namespace
}  // namespace zarn::test
