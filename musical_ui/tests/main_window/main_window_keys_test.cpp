// The main window's keyboard shortcuts reach the player through the menu and
// the controller, as the operator uses them.
#include <gtest/gtest.h>

#include <QQuickWindow>
#include <QTest>

#include "musical_ui/tests/main_window/main_window_fixture.h"

namespace zarn::test {
namespace {

// Sends real key events to the main window and reads the outcome from the player, so each test
// covers the whole way from shortcut to transport.
class MainWindowKeys : public MainWindowFixture {
protected:
    void OpenActive() {
        Open();
        auto* quickWindow = qobject_cast<QQuickWindow*>(window);
        ASSERT_NE(quickWindow, nullptr);
        // Shortcuts fire only in an active window, so keys must wait until the window system has
        // granted the activation.
        quickWindow->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(quickWindow));
    }
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(qobject_cast<QQuickWindow*>(window), key, modifiers);
    }
};

TEST_F(MainWindowKeys, SpacePausesAndResumesShiftSpaceStops) {
    OpenActive();
    Press(Qt::Key_Space);
    EXPECT_TRUE(Is(PlayerState::Playing));
    // The same key toggles: playing goes to paused here, and the next press resumes.
    Press(Qt::Key_Space);
    EXPECT_TRUE(Is(PlayerState::Paused));
    Press(Qt::Key_Space);
    EXPECT_TRUE(Is(PlayerState::Playing));
    Press(Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_TRUE(Player().GetIsStopped());
}

TEST_F(MainWindowKeys, PeriodAndCommaSeekToTheNextAndPreviousMarker) {
    OpenActive();
    const unsigned int start = Player().GetTickIndex();
    Press(Qt::Key_Period);
    const unsigned int next = Player().GetTickIndex();
    // Only the direction is checked, so the test doesn't depend on where the demo's markers lie.
    EXPECT_GT(next, start);
    Press(Qt::Key_Comma);
    EXPECT_LT(Player().GetTickIndex(), next);
}

TEST_F(MainWindowKeys, CtrlBOpensTheJumpToBarPopupAndItsBarIsJumpedTo) {
    OpenActive();
    QObject* popup = Child("jumpToBarPopup");
    ASSERT_NE(popup, nullptr);
    Press(Qt::Key_B, Qt::ControlModifier);
    // A popup's opened turns true only after its enter transition, so Return isn't sent too early.
    ASSERT_TRUE(WaitUntil([&] { return popup->property("opened").toBool(); }));
    QObject* field = Child("barField");
    ASSERT_NE(field, nullptr);
    // Bar 3 starts two bars after bar 1: 1920 + 2 * 1920 = 5760.
    field->setProperty("text", QStringLiteral("3"));
    Press(Qt::Key_Return);
    EXPECT_TRUE(WaitUntil([&] { return !popup->property("visible").toBool(); }));
    // The demo's bar 1 begins at tick 1920, its bars are 1920 ticks long.
    EXPECT_EQ(Player().GetTickIndex(), 5760u);
}

}  // namespace
}  // namespace zarn::test
