// The main window opens one tool per kind, for a new event from its tool
// requests or for an existing event from the edit button, and releases it
// when the window closes.
#include "core/Sources/changelog/custom_bar.h"
#include "core/Sources/changelog/in_point.h"
#include "core/Sources/changelog/sfx.h"
#include "musical_ui/tests/edit_tools1/tools_main_window_fixture.h"
#include "qml/com/tallowmere/zarn_ui/dialog_controller.h"

namespace zarn::test {
namespace {

struct KindCase {
    const char* name;
    unsigned char code;
    const char* request;  // the main window's signal
    bool range;
    bool refreshAfterNew;
};

const KindCase kKinds[] = {
    {"CaesuraTool", 'N', "caesuraButtonPressed", false, true},
    {"ClickTool", 'L', "clickButtonPressed", true, false},
    {"CutTool", 'B', "cutButtonPressed", true, false},
    {"MarkerTool", 'E', "markerButtonPressed", false, false},
};

class ToolOpening : public ToolsMainWindowFixture, public ::testing::WithParamInterface<KindCase> {
protected:
    void Request(const KindCase& c, int start, int end) {
        if (c.range) {
            ASSERT_TRUE(QMetaObject::invokeMethod(window, c.request, Q_ARG(int, start), Q_ARG(int, end)));
        } else {
            ASSERT_TRUE(QMetaObject::invokeMethod(window, c.request, Q_ARG(int, start)));
        }
    }
};

TEST_P(ToolOpening, NewEventToolIsAnnouncedShownAndReleasedOnClose) {
    const KindCase& c = GetParam();
    OpenWith(Log());
    for (int round = 0; round < 2; ++round) {
        Request(c, 4800, 7680);
        const std::vector<std::string> names = Announced();
        ASSERT_FALSE(names.empty());
        EXPECT_EQ(names.front(), c.name);
        QObject* tool = ToolWindow(c.code);
        ASSERT_NE(tool, nullptr);
        EXPECT_TRUE(tool->property("visible").toBool());
        EXPECT_FALSE(tool->property("isEdit").toBool());
        QMetaObject::invokeMethod(tool, "close");
        EXPECT_EQ(controller->GetEditTool(c.code), nullptr) << "round " << round;
        Settle();
    }
}

// valuesUpdated() has the edit controller refresh after a new caesura and
// after every edit of an existing event, never after a new cut, click or
// marker. The edit bar's state, sent at every refresh, counts them.
TEST_P(ToolOpening, RefreshAfterValuesUpdated) {
    const KindCase& c = GetParam();
    OpenWith(Log().Caesura(4800).Click(4800, 7680, 4).Cut(9600, 11520).Marker(13440, "A"));
    QSignalSpy refreshes(controller->GetEditController(), &qt::EditController::UpdateUndoRedoState);
    Request(c, 2400, 2880);
    emit controller->GetEditTool(c.code)->valuesUpdated();
    EXPECT_EQ(refreshes.count(), c.refreshAfterNew ? 1 : 0);
    refreshes.clear();
    auto event = StoredEvent(static_cast<char>(c.code));
    ASSERT_NE(event, nullptr);
    controller->onEditButton(event.get());
    ASSERT_NE(controller->GetEditTool(c.code), nullptr);
    EXPECT_TRUE(ToolWindow(c.code)->property("isEdit").toBool());
    EXPECT_EQ(Announced().back(), c.name);
    emit controller->GetEditTool(c.code)->valuesUpdated();
    EXPECT_EQ(refreshes.count(), 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ToolOpening, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

// Events of kinds without a tool, and no event, open nothing.
TEST_F(ToolsMainWindowFixture, EventsWithoutAToolOpenNothing) {
    OpenWith(Log());
    CL::CustomBar customBar;
    CL::InPoint inPoint(1920, 0);
    controller->onEditButton(&customBar);
    controller->onEditButton(&inPoint);
    controller->onEditButton(nullptr);
    EXPECT_TRUE(Announced().empty());
}

TEST_F(ToolsMainWindowFixture, ClickNoticeShowsUntilDismissedForGood) {
    OpenWith(Log());
    ASSERT_TRUE(QMetaObject::invokeMethod(window, "clickButtonPressed", Q_ARG(int, 4800), Q_ARG(int, 4800)));
    EXPECT_EQ(Announced(), (std::vector<std::string>{"ClickTool", "Dialog"}));
    QObject* notice = controller->GetMessageDialog()->GetQmlObject();
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->property("visible").toBool());
    EXPECT_EQ(notice->property("title").toString(), "About Click in Kestrun");
    ASSERT_TRUE(QMetaObject::invokeMethod(notice, "checkboxConfirmed"));
    QMetaObject::invokeMethod(notice, "close");
    QMetaObject::invokeMethod(ToolWindow('L'), "close");
    Settle();

    ASSERT_TRUE(QMetaObject::invokeMethod(window, "clickButtonPressed", Q_ARG(int, 4800), Q_ARG(int, 4800)));
    EXPECT_TRUE(ToolWindow('L')->property("visible").toBool());
    QObject* later = controller->GetMessageDialog() ? controller->GetMessageDialog()->GetQmlObject() : nullptr;
    EXPECT_TRUE(later == nullptr || !later->property("visible").toBool());
}

// A query that fails while a tool opens is shown as "Edit Failed" and leaves
// no tool behind; the kind opens again later.
TEST_F(ToolsMainWindowFixture, FailureWhileOpeningReleasesTheTool) {
    OpenWith(Log());
    product.lastPlayer->fail = true;
    ASSERT_TRUE(QMetaObject::invokeMethod(window, "cutButtonPressed", Q_ARG(int, 4800), Q_ARG(int, 5760)));
    product.lastPlayer->fail = false;
    EXPECT_EQ(controller->GetEditTool('B'), nullptr);
    ASSERT_NE(controller->GetMessageDialog(), nullptr);
    EXPECT_EQ(controller->GetMessageDialog()->GetQmlObject()->property("title").toString(), "Edit Failed");
    ASSERT_TRUE(QMetaObject::invokeMethod(window, "cutButtonPressed", Q_ARG(int, 4800), Q_ARG(int, 5760)));
    EXPECT_NE(controller->GetEditTool('B'), nullptr);
}

TEST_F(ToolsMainWindowFixture, OpenCloseCyclesLeaveNoWindowBehind) {
    OpenWith(Log());
    Settle();
    const auto windowsBefore = QGuiApplication::allWindows().size();
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(QMetaObject::invokeMethod(window, "markerButtonPressed", Q_ARG(int, 4800)));
        if (i % 2 == 0) {
            // Opening again replaces the open one.
            ASSERT_TRUE(QMetaObject::invokeMethod(window, "markerButtonPressed", Q_ARG(int, 4800)));
        }
        QMetaObject::invokeMethod(ToolWindow('E'), "close");
        Settle();
    }
    EXPECT_EQ(controller->GetEditTool('E'), nullptr);
    EXPECT_EQ(QGuiApplication::allWindows().size(), windowsBefore);
}

}  // namespace
}  // namespace zarn::test
