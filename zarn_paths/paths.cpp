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

}  // namespace

QString UserDataBasePath() {
    {
        auto& o = TestOverrides();
        std::lock_guard lock(o.mutex);
        if (!o.user.isEmpty()) return o.user;
    }
    return ZarnFolderOf(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}

QString SfxDataBasePath() {
    {
        auto& o = TestOverrides();
        std::lock_guard lock(o.mutex);
        if (!o.sfx.isEmpty()) return o.sfx;
    }
    const QString manifest = QStringLiteral("zarn/zarn_data/sfx/manifest.json");
    const QStringList hits = QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, manifest);
    if (hits.isEmpty()) return UserDataBasePath();
    // Strip "/zarn_data/sfx/manifest.json" to keep the hit's "zarn" folder.
    QString folder = QFileInfo(hits.first()).absoluteFilePath();
    folder.chop(QStringLiteral("/zarn_data/sfx/manifest.json").size());
    return QDir::cleanPath(folder);
}

void SetBasePathsForTesting(const QString& userDataBasePath, const QString& sfxDataBasePath) {
    auto& o = TestOverrides();
    std::lock_guard lock(o.mutex);
    o.user = userDataBasePath.isEmpty() ? QString() : QFileInfo(userDataBasePath).absoluteFilePath();
    o.sfx = sfxDataBasePath.isEmpty() ? QString() : QFileInfo(sfxDataBasePath).absoluteFilePath();
}

}  // namespace zarn::paths
