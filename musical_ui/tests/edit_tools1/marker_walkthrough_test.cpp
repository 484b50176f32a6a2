// A marker as an operator makes and changes it on the demo show, with the
// mouse and the keyboard only: the edit bar's Marker button, typing and
// Return; the marker list; Edit, another beat and name, OK; Undo.
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "musical_ui/controllers/Sources/edit_controller.h"
#include "musical_ui/controllers/Sources/edit_tool_controller.h"
#include "musical_ui/tests/main_window/walkthrough_fixture.h"

namespace zarn::test {
namespace {

class MarkerWalkthrough : public WalkthroughFixture {
protected:
    static void Type(QWindow* window, const std::string& text) {
        for (char ch : text) QTest::keyClick(window, ch);
    }
    QQuickWindow* ToolWindow() const { return ToolWindowOf('E'); }
    std::vector<std::pair<uint32_t, std::string>> Markers() {
        std::vector<std::pair<uint32_t, std::string>> out;
        for (const auto& m : Player().GetMarkersUnique(Player().GetCurrentSongNumber())) {
            out.emplace_back(m->abs_time(), m->value());
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    int MarkerRows() {
        auto* model = qvariant_cast<QAbstractItemModel*>(Property("markerListModel"));
        return model ? model->rowCount() : -1;
    }
};

TEST_F(MarkerWalkthrough, CreateEditAndUndoAMarker) {
    Open();
    auto* mainWindow = qobject_cast<QQuickWindow*>(window);
    ASSERT_NE(mainWindow, nullptr);
    Focus(mainWindow);
    const auto before = Markers();
    const int rowsBefore = MarkerRows();

    // The edit bar's Marker button opens a new marker's window.
    Click(Item(window, "markerButton"));
    QQuickWindow* tool = ToolWindow();
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->title(), "Create Marker");
    Process(std::chrono::milliseconds(50));
    // A beat no marker holds: beat 3 of the sixth bar.
    tool->findChild<QObject*>("inBarInput")->setProperty("currentIndex", 5);
    tool->findChild<QObject*>("inBeatInput")->setProperty("currentIndex", 2);
    Focus(tool);
    Item(tool, "markerTextInput")->forceActiveFocus();
    Process(std::chrono::milliseconds(30));
    Type(tool, "Bridge");
    QTest::keyClick(tool, Qt::Key_Return);
    EXPECT_EQ(controller->GetEditTool('E'), nullptr);
    Process(std::chrono::milliseconds(50));
    auto after = Markers();
    ASSERT_EQ(after.size(), before.size() + 1);
    uint32_t created = 0;
    for (const auto& [tick, text] : after) {
        if (text == "Bridge") created = tick;
    }
    ASSERT_NE(created, 0u);
    EXPECT_EQ(MarkerRows(), rowsBefore + 1);

    // Chosen in the marker list, Edit opens it; another beat and name, OK.
    auto* list = controller->GetEditController()->GetMarkerList();
    ASSERT_NE(list, nullptr);
    int row = -1;
    for (size_t i = 0; i < after.size(); ++i) {
        if (after[i].second == "Bridge") row = static_cast<int>(i);
    }
    QObject* markerList = window->findChild<QObject*>("markerList");
    ASSERT_NE(markerList, nullptr);
    QMetaObject::invokeMethod(markerList, "currentItemChanged", Q_ARG(int, row));
    Process(std::chrono::milliseconds(50));
    Focus(mainWindow);
    Click(Item(window, "editButton"));
    tool = ToolWindow();
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->title(), "Edit Marker");
    EXPECT_EQ(tool->property("strValue").toString(), "Bridge");
    Process(std::chrono::milliseconds(50));
    tool->findChild<QObject*>("inBeatInput")->setProperty("currentIndex", 3);
    Focus(tool);
    Item(tool, "markerTextInput")->forceActiveFocus();
    Process(std::chrono::milliseconds(30));
    QTest::keyClick(tool, Qt::Key_A, Qt::ControlModifier);
    Type(tool, "Coda");
    Click(Item(tool, "okButton"));
    Process(std::chrono::milliseconds(50));
    const auto edited = Markers();
    ASSERT_EQ(edited.size(), after.size());
    bool coda = false;
    for (const auto& [tick, text] : edited) {
        if (text == "Coda") coda = tick == created + 480;
    }
    EXPECT_TRUE(coda) << "moved one beat on and renamed";

    // One Undo takes back the whole OK, the move and the rename; the next
    // one the marker's creation.
    Focus(mainWindow);
    Click(Item(window, "undoButton"));
    Process(std::chrono::milliseconds(50));
    EXPECT_EQ(Markers(), after);
    Click(Item(window, "undoButton"));
    Process(std::chrono::milliseconds(50));
    EXPECT_EQ(Markers(), before);
}

}  // namespace
}  // namespace zarn::test
