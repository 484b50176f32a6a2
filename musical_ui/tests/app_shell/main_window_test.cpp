#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSignalSpy>
#include <filesystem>

#include "current_show/Sources/current_show.h"
#include "demo/Sources/demo_show.h"
#include "kestrun2/Sources/kestrun_player_factory.h"
#include "musical_ui/controllers/Sources/musical_main_controller.h"
#include "player_core/Sources/interface/interface.h"
#include "tests/support/output_capture.h"
#include "tests/support/quick/qml_test_environment.h"
#include "tests/support/temp_dir.h"
#include "zarn_paths/paths.h"

namespace zarn::qt {
namespace {

using ::testing::HasSubstr;

// Kestrun with the album art and fade switched off, so the window's defaults
// cannot hide a missing initial property.
class PlainProduct : public KestrunPlayerFactory {
public:
    PlainProduct() {
        albumArtEnabled = false;
        fadeEnabled = false;
    }
};

struct MainWindowTest : ::testing::Test {
    MainWindowTest() {
        paths::SetBasePathsForTesting(QString::fromStdString(home.file("zarn")), QString());
        test::AddProgramImportPath(engine);  // as the program's engine: the views import their modules
        dataFolder = product.GetDataDirectoryPath();
    }
    ~MainWindowTest() override { paths::SetBasePathsForTesting(QString(), QString()); }

    void AddDemoShow() {
        demo::WriteDemoShow((std::filesystem::path(dataFolder) / "Demo Show").string());
        ASSERT_TRUE(WriteCurrentShow(dataFolder, "Demo Show", "Demo Show", "Demo"));
    }

    test::TempDir home;
    PlainProduct product;
    std::string dataFolder;
    QQmlApplicationEngine engine;
};

TEST_F(MainWindowTest, TheDemoShowGivesTheWindowItsTitleAndTheProductsFlags) {
    AddDemoShow();
    MusicalMainController controller(&engine, &product);
    QObject* window = controller.GetQmlObject();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->property("title").toString(), "Kestrun - Demo Show - Demo");
    EXPECT_FALSE(window->property("showAlbumArtImage").toBool());
    EXPECT_FALSE(window->property("showFade").toBool());
    EXPECT_TRUE(window->property("visible").toBool());
    ASSERT_NE(controller.GetPlayer(), nullptr);
    EXPECT_EQ(controller.GetPlayer()->GetCurrentSongNumber(), "1");
    EXPECT_FALSE(controller.HasUnsavedChanges());
}

TEST_F(MainWindowTest, TheWindowsCloseRequestReachesTheControllerAndTheWindowStays) {
    AddDemoShow();
    MusicalMainController controller(&engine, &product);
    auto* window = qobject_cast<QQuickWindow*>(controller.GetQmlObject());
    ASSERT_NE(window, nullptr);
    QSignalSpy closing(&controller, SIGNAL(Closing()));
    window->close();
    EXPECT_EQ(closing.count(), 1);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(MainWindowTest, WithoutACurrentShowTheWindowIsEmpty) {
    test::OutputCapture output;
    MusicalMainController controller(&engine, &product);
    output.Stop();
    EXPECT_THAT(output.Err(), HasSubstr("No current show"));
    ASSERT_NE(controller.GetQmlObject(), nullptr);
    EXPECT_EQ(controller.GetQmlObject()->property("title").toString(), "Kestrun");
    EXPECT_EQ(controller.GetPlayer(), nullptr);
}

TEST_F(MainWindowTest, SettingsOfTheDataFolderReachThePlayer) {
    AddDemoShow();
    std::filesystem::path settings = std::filesystem::path(dataFolder) / "general_settings.zarn";
    home.write(std::filesystem::relative(settings, home.path()).string(), "[General]\ndefaultVolume=0.5\n");
    MusicalMainController controller(&engine, &product);
    ASSERT_NE(controller.GetPlayer(), nullptr);
    EXPECT_DOUBLE_EQ(controller.GetPlayer()->GetVolume(), 0.5);
}

TEST_F(MainWindowTest, DestroyingTheControllerWhilePlayingStopsThePlayer) {
    AddDemoShow();
    std::shared_ptr<Interface> player;
    {
        MusicalMainController controller(&engine, &product);
        player = controller.GetPlayer();
        ASSERT_NE(player, nullptr);
        player->Play();
        EXPECT_FALSE(player->IsStopped());
    }
    EXPECT_TRUE(player->IsStopped());
}

}  // namespace
}  // namespace zarn::qt
