#pragma once
// The product: its identity (names, version, logos), the feature flags that
// switch parts of the window on or off, its data folder, and the creation of
// the player and of the mixer controller. A product fills the values in its
// own constructor.
#include <QString>
#include <memory>
#include <string>

class Interface;
class QObject;
class QQmlApplicationEngine;

namespace zarn {

class AppSettings;
class PlayerOscCallback;

namespace qt {
class QmlController;
}
namespace sync {
class SyncedShow;
}

class PlayerFactory {
public:
    PlayerFactory();
    PlayerFactory(const PlayerFactory&) = delete;
    PlayerFactory& operator=(const PlayerFactory&) = delete;

    // The player for a show folder; the callback may be null (OSC off).
    virtual std::unique_ptr<Interface> CreatePlayer(const QString& showFolder,
                                                    std::shared_ptr<PlayerOscCallback> callback) = 0;
    virtual ~PlayerFactory();
    // The mixer's controller; none unless a product has a mixer.
    virtual std::unique_ptr<qt::QmlController> CreateMixerController(QObject* mixerItem,
                                                                     QQmlApplicationEngine* engine,
                                                                     std::shared_ptr<Interface> player,
                                                                     std::shared_ptr<AppSettings> settings);
    // The main and backup link's view of a player this product made; none
    // when the product cannot keep its player in step with another machine.
    virtual std::unique_ptr<sync::SyncedShow> CreateSyncedShow(Interface& player);

    // "major.minor.patch".
    QString GetVersionString() const;
    QString GetVersionIdentifier() const;
    // The per-product data folder (user data base path + shortName), made
    // when missing; a failure to make it is not reported here.
    QString GetDataDirectory() const;
    // The same folder as a narrow path; throws std::filesystem::filesystem_error
    // ("create_directories") when it cannot be made.
    std::string GetDataDirectoryPath() const;

    QString productName;
    QString shortName;
    int productType = 0;
    int versionMajor = 0;
    int versionMinor = 0;
    int versionPatch = 0;
    QString versionIdentifier;
    QString aboutLogoUrl;
    QString cornerLogoUrl;
    bool albumArtEnabled = false;
    bool audioManagerEnabled = false;
    bool fadeEnabled = false;
    bool scoreEnabled = false;
    bool mixerEnabled = false;
    bool fadeRegionToSongEnd = true;
    bool oscFeatureEnabled = true;
    bool performanceEssentialsEnabled = false;
    bool audibleClick = false;
};

}  // namespace zarn
