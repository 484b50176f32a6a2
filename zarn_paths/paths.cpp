#include "zarn_paths/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <mutex>

namespace zarn::paths {
namespace {

struct Overrides {
    std::mutex mutex;
    QString user;
    QString sfx;
};

Overrides& TestOverrides() {
    static Overrides overrides;
    return overrides;
}

QString ZarnFolderOf(const QString& location) {
    return QDir::cleanPath(QFileInfo(location).absoluteFilePath() + "/zarn");
}

// The user's writable generic data folder. A relative XDG_DATA_HOME is
// invalid and ignored, as the base-directory rules require: taken against
// the working folder, the data would move with the folder the program
// starts from and settings would look lost.
QString UserGenericDataHome() {
    const QString xdgDataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (!QStandardPaths::isTestModeEnabled() && !xdgDataHome.isEmpty() && QDir::isRelativePath(xdgDataHome)) {
        return QDir::homePath() + "/.local/share";
    }
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

// The generic data folders in search order, the user's own first.
QStringList GenericDataSearchPath() {
    QStringList locations = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    const QString writable = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (!locations.isEmpty() && locations.first() == writable) locations.removeFirst();
    locations.prepend(UserGenericDataHome());
    return locations;
}

}  // namespace

QString UserDataBasePath() {
    {
        auto& o = TestOverrides();
        std::lock_guard lock(o.mutex);
        if (!o.user.isEmpty()) return o.user;
    }
    return ZarnFolderOf(UserGenericDataHome());
}

QString SfxDataBasePath() {
    {
        auto& o = TestOverrides();
        std::lock_guard lock(o.mutex);
        if (!o.sfx.isEmpty()) return o.sfx;
    }
    for (const QString& location : GenericDataSearchPath()) {
        const QString folder = ZarnFolderOf(location);
        if (QFileInfo(folder + "/zarn_data/sfx/manifest.json").isFile()) return folder;
    }
    return UserDataBasePath();
}

void SetBasePathsForTesting(const QString& userDataBasePath, const QString& sfxDataBasePath) {
    auto& o = TestOverrides();
    std::lock_guard lock(o.mutex);
    o.user = userDataBasePath.isEmpty() ? QString() : QFileInfo(userDataBasePath).absoluteFilePath();
    o.sfx = sfxDataBasePath.isEmpty() ? QString() : QFileInfo(sfxDataBasePath).absoluteFilePath();
}

}  // namespace zarn::paths
