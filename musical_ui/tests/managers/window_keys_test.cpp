// Every manager opened from the main window: Escape closes it as Cancel or
// Close does, and a window sized by its content shows all of it.
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include "musical_ui/controllers/Sources/osc_manager_controller.h"
#include "musical_ui/tests/managers/managers_fixture.h"

namespace zarn::test {
namespace {

// One row per manager: show is the member that opens it and window is the function that finds the
// window afterwards. Plain pointers let the same test bodies run for every row.
struct ManagerCase {
    const char* name;
    void (qt::MusicalMainController::*show)();
    QObject* (*window)(const qt::MusicalMainController&);
};

// The window functions read the manager out of the main controller, so OpenManager calls them
// after show has run and not before.
QObject* Audio(const qt::MusicalMainController& c) { return c.GetAudioManager()->GetQmlObject(); }
QObject* Midi(const qt::MusicalMainController& c) { return c.GetMidiManager()->GetQmlObject(); }
QObject* Paths(const qt::MusicalMainController& c) { return c.GetOutputPathsManager()->GetQmlObject(); }
QObject* Osc(const qt::MusicalMainController& c) { return c.GetOscManager()->GetQmlObject(); }

class ManagerWindows : public ManagersFixture, public ::testing::WithParamInterface<ManagerCase> {
protected:
    // Returns null with a failure recorded, because the ASSERT macros need a void function.
    // Callers must therefore check the result before they use it.
    QQuickWindow* OpenManager() {
        OpenWith({{"Speakers", "spk"}}, {"Keyboard"});
        (controller.get()->*GetParam().show)();
        // The cast also gives null when the root object is not a window, so a wrong root fails
        // here and not at the first key press.
        auto* window = qobject_cast<QQuickWindow*>(GetParam().window(*controller));
        EXPECT_NE(window, nullptr);
        if (!window) return nullptr;
        EXPECT_TRUE(WaitUntil([&] { return window->isVisible(); }));
        // Qt Quick gives an item active focus only in an active window, so the key press has to
        // wait for activation and not just for visibility.
        window->requestActivate();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        return window;
    }
};

TEST_P(ManagerWindows, EscapeClosesWithoutConfirming) {
    QQuickWindow* window = OpenManager();
    ASSERT_NE(window, nullptr);
    // A manager need not declare okay(). A spy on a signal that does not exist would be invalid,
    // so such a window gets widthChanged(int) instead, and that count is never checked.
    const bool hasOkay = window->metaObject()->indexOfSignal("okay()") >= 0;
    QSignalSpy okays(window, hasOkay ? SIGNAL(okay()) : SIGNAL(widthChanged(int)));
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_TRUE(WaitUntil([&] { return !window->isVisible(); })) << GetParam().name;
    if (hasOkay) EXPECT_EQ(okays.count(), 0);
}

// The content's implicit size fits the window, which grew to it (or the
// content scrolls).
TEST_P(ManagerWindows, TheWindowHoldsItsContent) {
    QQuickWindow* window = OpenManager();
    ASSERT_NE(window, nullptr);
    // property() gives an invalid QVariant for a name the window does not have, which is how a
    // window without a wanted size is told apart and skipped.
    const QVariant wantedHeight = window->property("wantedHeight");
    if (!wantedHeight.isValid()) GTEST_SKIP() << GetParam().name << " is sized by the operator";
    auto* scroller = window->findChild<QQuickItem*>("fittedScrollArea");
    ASSERT_NE(scroller, nullptr);
    // A scrolling area may be larger than its window, so the two size checks bind only when it is
    // not interactive.
    const bool scrolls = scroller->property("interactive").toBool();
    EXPECT_TRUE(scrolls || window->height() >= wantedHeight.toInt()) << window->height();
    EXPECT_TRUE(scrolls || window->width() >= window->property("wantedWidth").toInt()) << window->width();
}

// The last argument names each case after its manager, as in
// Managers/ManagerWindows.TheWindowHoldsItsContent/Osc. These names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Managers, ManagerWindows,
                         ::testing::Values(ManagerCase{"Audio", &qt::MusicalMainController::ShowAudioManager_, Audio},
                                           ManagerCase{"Midi", &qt::MusicalMainController::ShowMidiManager_, Midi},
                                           ManagerCase{"OutputPaths", &qt::MusicalMainController::ShowOutputPaths_,
                                                       Paths},
                                           ManagerCase{"Osc", &qt::MusicalMainController::ShowOscManager_, Osc}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zarn::test
