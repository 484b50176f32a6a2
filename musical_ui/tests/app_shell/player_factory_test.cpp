#include <gtest/gtest.h>

#include <QDir>
#include <filesystem>

#include "demo/Sources/demo_show.h"
#include "kestrun2/Sources/kestrun_player_factory.h"
#include "musical_ui/controllers/Sources/qml_controller.h"
#include "player_core/Sources/interface/interface.h"
#include "tests/support/temp_dir.h"
#include "zarn_paths/paths.h"

namespace zarn {
namespace {

// A product of its own, as another product of the shell would be.
class BareProduct : public PlayerFactory {
public:
    BareProduct(int major, int minor, int patch) {
        shortName = "bare";
        versionMajor = major;
        versionMinor = minor;
        versionPatch = patch;
    }
    std::unique_ptr<Interface> CreatePlayer(const QString&, std::shared_ptr<PlayerOscCallback>) override {
        return nullptr;
    }
};

struct ProductTest : ::testing::Test {
    ProductTest() { paths::SetBasePathsForTesting(QString::fromStdString(home.file("zarn")), QString()); }
    ~ProductTest() override { paths::SetBasePathsForTesting(QString(), QString()); }
    test::TempDir home;
};

TEST_F(ProductTest, VersionStrings) {
    EXPECT_EQ(qt::KestrunPlayerFactory().GetVersionString(), "2.20.0");
    EXPECT_EQ(qt::KestrunPlayerFactory().GetVersionIdentifier(), "");
    EXPECT_EQ(BareProduct(1, 0, 0).GetVersionString(), "1.0.0");
    EXPECT_EQ(BareProduct(10, 2, 33).GetVersionString(), "10.2.33");
}

TEST_F(ProductTest, DataFolderIsMadeOnFirstUseAndStaysTheSame) {
    qt::KestrunPlayerFactory product;
    const std::filesystem::path expected = home.path() / "zarn" / "kestrun";
    ASSERT_FALSE(std::filesystem::exists(expected));
    EXPECT_EQ(std::filesystem::path(product.GetDataDirectoryPath()), expected);
    EXPECT_TRUE(std::filesystem::is_directory(expected));
    EXPECT_EQ(product.GetDataDirectory(), QDir(QString::fromStdString(expected.string())).absolutePath());
    EXPECT_EQ(std::filesystem::path(product.GetDataDirectoryPath()), expected);
}

TEST_F(ProductTest, DataFolderThatCannotBeMadeThrows) {
    home.write("zarn", "a file where the folder should be");
    EXPECT_THROW(qt::KestrunPlayerFactory().GetDataDirectoryPath(), std::filesystem::filesystem_error);
}

TEST_F(ProductTest, CreatesThePlayerOfADemoShowWithoutOscCallback) {
    qt::KestrunPlayerFactory product;
    const std::string show = home.file("Demo Show");
    demo::WriteDemoShow(show);
    std::unique_ptr<Interface> player = product.CreatePlayer(QString::fromStdString(show), nullptr);
    ASSERT_TRUE(player);
    EXPECT_EQ(player->GetCurrentSongNumber(), "1");
    EXPECT_EQ(product.CreateMixerController(nullptr, nullptr, nullptr, nullptr), nullptr);
}

TEST_F(ProductTest, CreatePlayerPassesOnAMissingShow) {
    qt::KestrunPlayerFactory product;
    std::filesystem::create_directories(home.path() / "Empty");
    EXPECT_ANY_THROW(product.CreatePlayer(QString::fromStdString(home.file("Empty")), nullptr));
}

}  // namespace
}  // namespace zarn
