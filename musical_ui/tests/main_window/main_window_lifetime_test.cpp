// The GUI bus calls the controller only while it lives: a controller that is
// destroyed, or whose construction fails, leaves no callback behind.
#include <gtest/gtest.h>

#include <filesystem>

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

TEST_F(MainWindowLifetime, AShowThatCannotBeLoadedLeavesNoCallbackBehind) {
    std::filesystem::remove(std::filesystem::path(ShowFolder()) / "demo_show.showdata");
    EXPECT_ANY_THROW(Open());
    EXPECT_FALSE(notify::guiDispatcher.IsDispatching());
    // Events sent now reach nobody.
    notify::guiDispatcher.SendBarBeat("0001|01");
    Process(std::chrono::milliseconds(50));
}

}  // namespace
}  // namespace zarn::test
