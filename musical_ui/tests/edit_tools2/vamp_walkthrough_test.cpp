// A vamp as an operator makes and reopens it on the demo show: a range
// chosen on the timeline, the edit bar's Vamp button, "+" three times, OK;
// the timeline and the event list show it ("3x"); Edit shows "3" again.
#include <QAbstractItemModel>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <map>

#include "musical_ui/controllers/Sources/edit_controller.h"
#include "musical_ui/controllers/Sources/edit_tool_controller.h"
#include "musical_ui/tests/main_window/walkthrough_fixture.h"

namespace zarn::test {
namespace {

class VampWalkthrough : public WalkthroughFixture {
protected:
    QQuickWindow* ToolWindow() const { return ToolWindowOf('@'); }
    // The event list's rows whose value reads `text`: row and in point.
    std::map<QString, int> RowsShowing(const QString& text) {
        std::map<QString, int> rows;
        auto* model = qvariant_cast<QAbstractItemModel*>(Property("eventListModel"));
        if (!model) return rows;
        const int value = model->roleNames().key("count", -1);
        const int in = model->roleNames().key("inbeat", -1);
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, 0);
            if (model->data(index, value).toString() == text) rows[model->data(index, in).toString()] = row;
        }
        return rows;
    }
    // The timeline's region items: the visual tree, since the timeline
    // controller makes them under its own parent object.
    static int RegionItems(QQuickItem* item) {
        int count = QString::fromLatin1(item->metaObject()->className()).startsWith("TimeRegion") ? 1 : 0;
        for (QQuickItem* child : item->childItems()) count += RegionItems(child);
        return count;
    }
    int RegionItems() const {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return RegionItems(qobject_cast<QQuickWindow*>(window)->contentItem());
    }
};

TEST_F(VampWalkthrough, MadeWithThreePassesAndReopened) {
    Open();
    auto* mainWindow = qobject_cast<QQuickWindow*>(window);
    ASSERT_NE(mainWindow, nullptr);
    Focus(mainWindow);
    const std::map<QString, int> before = RowsShowing("3x");
    const int regionsBefore = RegionItems();

    // A range late in the current song: two bars before its last four beats.
    const auto beats = Player().GetBarsBeats(Player().GetCurrentSongNumber(), true);
    ASSERT_GT(beats.size(), 12u);
    QMetaObject::invokeMethod(window, "setSelectionStart", Q_ARG(QVariant, beats[beats.size() - 12].abs_time()));
    QMetaObject::invokeMethod(window, "setSelectionEnd", Q_ARG(QVariant, beats[beats.size() - 4].abs_time()));
    Click(Item(window, "vampButton"));
    QQuickWindow* tool = ToolWindow();
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->title(), "Create Vamp");
    Process(std::chrono::milliseconds(50));
    Focus(tool);
    QObject* count = tool->findChild<QObject*>("vampCountInput");
    ASSERT_NE(count, nullptr);
    auto* plus = qvariant_cast<QQuickItem*>(count->property("incrementButton"));
    for (int i = 0; i < 3; ++i) Click(plus);
    EXPECT_EQ(tool->property("value").toString(), "3");
    Click(Item(tool, "okButton"));
    EXPECT_EQ(controller->GetEditTool('@'), nullptr);
    Process(std::chrono::milliseconds(100));

    std::map<QString, int> rows = RowsShowing("3x");
    ASSERT_EQ(rows.size(), before.size() + 1);
    for (const auto& [in, row] : before) rows.erase(in);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(RegionItems(), regionsBefore + 1);

    // Chosen in the event list, Edit opens it with its count.
    QMetaObject::invokeMethod(Child("eventList"), "currentItemChanged", Q_ARG(int, rows.begin()->second));
    Process(std::chrono::milliseconds(50));
    Focus(mainWindow);
    Click(Item(window, "editButton"));
    tool = ToolWindow();
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->title(), "Edit Vamp");
    EXPECT_EQ(tool->property("value").toString(), "3");
    EXPECT_EQ(tool->property("intValue").toInt(), 3);
    QMetaObject::invokeMethod(tool, "close");
}

}  // namespace
}  // namespace zarn::test
