// The GUI bus calls the controller only while it lives: a controller that is
// destroyed leaves no callback behind.
#include <gtest/gtest.h>

#include <filesystem>

#include "qml/com/tallowmere/zarn_ui/dialog_controller.h"

#include "musical_ui/tests/main_window/main_window_fixture.h"

namespace zarn::test {
namespace {

using MainWindowLifetime = MainWindowFixture;

TEST_F(MainWindowLifetime, TheBusDeliversOnlyWhileTheControllerLives) {
    Open();
    EXPECT_TRUE(notify::guiDispatcher.IsDispatching());
    controller.reset();
    EXPECT_FALSE(notify::guiDispatcher.IsDispatching());
}

// A show whose files do not read is bad input, not a fault: the window opens
// without a player, says why, and every transport request does nothing.
TEST_F(MainWindowLifetime, AShowThatCannotBeLoadedOpensTheWindowWithoutAPlayer) {
    std::filesystem::remove(std::filesystem::path(ShowFolder()) / "demo_show.showdata");
    controller = std::make_unique<qt::MusicalMainController>(&qml, &product);
    window = controller->GetQmlObject();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(controller->GetPlayer(), nullptr);
    ASSERT_NE(controller->GetMessageDialog(), nullptr);
    QObject* dialog = controller->GetMessageDialog()->GetQmlObject();
    EXPECT_EQ(dialog->property("title").toString(), "Show Not Loaded");
    EXPECT_TRUE(dialog->property("text").toString().contains("holds no show data file"));
    EXPECT_TRUE(dialog->property("visible").toBool());
    for (const char* request : {"play", "stop", "pause", "nextSong", "prevSong", "continueFlow"}) {
        Emit(window, request);
    }
    Process(std::chrono::milliseconds(50));
    controller.reset();
    EXPECT_FALSE(notify::guiDispatcher.IsDispatching());
}

}  // namespace
}  // namespace zarn::test
