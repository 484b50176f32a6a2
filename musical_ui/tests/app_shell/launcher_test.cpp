#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>
#include <filesystem>

#include "current_show/Sources/current_show.h"
#include "demo/Sources/demo_show.h"
#include "kestrun2/Sources/kestrun_player_factory.h"
#include "musical_ui/Sources/launcher.h"
#include "musical_ui/controllers/Sources/musical_main_controller.h"
#include "tests/support/quick/qml_test_environment.h"
#include "tests/support/temp_dir.h"
#include "zarn_paths/paths.h"

namespace zarn::qt {
namespace {

struct LauncherTest : ::testing::Test {
    LauncherTest() {
        paths::SetBasePathsForTesting(QString::fromStdString(home.file("zarn")), QString());
        test::AddProgramImportPath(engine);  // as the program's engine: the views import their modules
        const std::filesystem::path data = home.path() / "zarn" / "kestrun";
        demo::WriteDemoShow((data / "Demo Show").string());
        WriteCurrentShow(data.string(), "Demo Show", "Demo Show", "Demo");
    }
    ~LauncherTest() override { paths::SetBasePathsForTesting(QString(), QString()); }

    test::TempDir home;
    QQmlApplicationEngine engine;
};

TEST_F(LauncherTest, ClosingTheWindowWithoutEditsEndsTheEventLoopWithZero) {
    Launcher launcher(&engine, std::make_unique<KestrunPlayerFactory>(), nullptr);
    ASSERT_NE(launcher.GetMainController(), nullptr);
    auto* window = qobject_cast<QQuickWindow*>(launcher.GetMainController()->GetQmlObject());
    ASSERT_NE(window, nullptr);
    QTimer::singleShot(0, window, [window] { window->close(); });
    QTimer giveUp;  // the close never came
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    giveUp.start(10000);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(LauncherTest, TheDataFolderIsMadeBeforeTheWindow) {
    std::filesystem::remove_all(home.path() / "zarn");
    Launcher launcher(&engine, std::make_unique<KestrunPlayerFactory>(), nullptr);
    EXPECT_TRUE(std::filesystem::is_directory(home.path() / "zarn" / "kestrun"));
    ASSERT_NE(launcher.GetMainController(), nullptr);
    EXPECT_EQ(launcher.GetMainController()->GetPlayer(), nullptr);  // no current show any more
}

}  // namespace
}  // namespace zarn::qt
