#include "musical_ui/Sources/player_factory.h"

#include <QDir>
#include <filesystem>

#include "musical_ui/controllers/Sources/qml_controller.h"
#include "player_core/Sources/interface/interface.h"
#include "show_sync/Sources/synced_show.h"
#include "zarn_paths/paths.h"

namespace zarn {

PlayerFactory::PlayerFactory() = default;
PlayerFactory::~PlayerFactory() = default;

std::unique_ptr<qt::QmlController> PlayerFactory::CreateMixerController(QObject*, QQmlApplicationEngine*,
                                                                        std::shared_ptr<Interface>,
                                                                        std::shared_ptr<AppSettings>) {
    return nullptr;
}

std::unique_ptr<sync::SyncedShow> PlayerFactory::CreateSyncedShow(Interface&) { return nullptr; }

QString PlayerFactory::GetVersionString() const {
    return QStringLiteral("%1.%2.%3").arg(versionMajor).arg(versionMinor).arg(versionPatch);
}

QString PlayerFactory::GetVersionIdentifier() const { return versionIdentifier; }

QString PlayerFactory::GetDataDirectory() const {
    const QDir folder(QDir(paths::UserDataBasePath()).filePath(shortName));
    if (!folder.exists()) folder.mkpath(QStringLiteral("."));
    return folder.absolutePath();
}

std::string PlayerFactory::GetDataDirectoryPath() const {
    const std::filesystem::path folder =
        std::filesystem::path(paths::UserDataBasePath().toStdString()) / shortName.toStdString();
    if (!std::filesystem::exists(folder)) std::filesystem::create_directories(folder);
    return folder.string();
}

}  // namespace zarn
