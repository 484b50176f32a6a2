#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <optional>

#include "tests/support/temp_dir.h"
#include "zarn_paths/paths.h"

namespace {

TEST(ZarnPaths, UserBaseIsTheZarnFolderOfGenericData) {
    zarn::paths::SetBasePathsForTesting({}, {});
    const QString expected = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/zarn";
    EXPECT_EQ(zarn::paths::UserDataBasePath(), QDir::cleanPath(expected));
    EXPECT_TRUE(QDir::isAbsolutePath(zarn::paths::UserDataBasePath()));
}

TEST(ZarnPaths, OverridesServeTestsAndCanBeCleared) {
    zarn::test::TempDir user;
    zarn::test::TempDir sfx;
    zarn::paths::SetBasePathsForTesting(QString::fromStdString(user.path().string()),
                                        QString::fromStdString(sfx.path().string()));
    EXPECT_EQ(zarn::paths::UserDataBasePath().toStdString(), user.path().string());
    EXPECT_EQ(zarn::paths::SfxDataBasePath().toStdString(), sfx.path().string());
    zarn::paths::SetBasePathsForTesting({}, {});
    EXPECT_NE(zarn::paths::UserDataBasePath().toStdString(), user.path().string());
}

// Sets an environment variable for the life of the object, then restores it.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value) : name_(name) {
        if (qEnvironmentVariableIsSet(name)) old_ = qgetenv(name);
        qputenv(name, value);
    }
    ~ScopedEnv() {
        if (old_) {
            qputenv(name_, *old_);
        } else {
            qunsetenv(name_);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<QByteArray> old_;
};

TEST(ZarnPaths, OnlyAnAbsoluteXdgDataHomeIsUsed) {
    zarn::paths::SetBasePathsForTesting({}, {});
    zarn::test::TempDir home;
    zarn::test::TempDir data;
    const QString homePath = QString::fromStdString(home.path().string());
    const QString dataPath = QString::fromStdString(data.path().string());
    const ScopedEnv homeEnv("HOME", homePath.toLocal8Bit());
    struct Case {
        QByteArray xdgDataHome;
        QString expected;
    };
    const Case cases[] = {
        {"rel", homePath + "/.local/share/zarn"},
        {"./rel/share", homePath + "/.local/share/zarn"},
        {"", homePath + "/.local/share/zarn"},
        {dataPath.toLocal8Bit(), dataPath + "/zarn"},
    };
    for (const Case& c : cases) {
        const ScopedEnv xdg("XDG_DATA_HOME", c.xdgDataHome);
        EXPECT_EQ(zarn::paths::UserDataBasePath().toStdString(), c.expected.toStdString()) << c.xdgDataHome.toStdString();
        // With no sound-effect manifest anywhere, effects live beside the user data.
        EXPECT_EQ(zarn::paths::SfxDataBasePath().toStdString(), c.expected.toStdString()) << c.xdgDataHome.toStdString();
    }
}

TEST(ZarnPaths, SoundEffectsComeFromTheFirstDataFolderWithAManifest) {
    zarn::paths::SetBasePathsForTesting({}, {});
    zarn::test::TempDir home;
    zarn::test::TempDir shared;
    zarn::test::TempDir working;
    const QString homePath = QString::fromStdString(home.path().string());
    const QString sharedPath = QString::fromStdString(shared.path().string());
    const QString workingPath = QString::fromStdString(working.path().string());
    for (const QString& folder : {sharedPath, workingPath + "/rel"}) {
        ASSERT_TRUE(QDir(folder).mkpath("zarn/zarn_data/sfx"));
        QFile manifest(folder + "/zarn/zarn_data/sfx/manifest.json");
        ASSERT_TRUE(manifest.open(QIODevice::WriteOnly));
    }
    const ScopedEnv homeEnv("HOME", homePath.toLocal8Bit());
    const ScopedEnv dirs("XDG_DATA_DIRS", sharedPath.toLocal8Bit());
    // A relative data home is ignored even when the working folder holds a manifest under it.
    const ScopedEnv xdg("XDG_DATA_HOME", "rel");
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(workingPath));
    const QString sfx = zarn::paths::SfxDataBasePath();
    const QString user = zarn::paths::UserDataBasePath();
    QDir::setCurrent(previous);
    EXPECT_EQ(sfx.toStdString(), (sharedPath + "/zarn").toStdString());
    EXPECT_EQ(user.toStdString(), (homePath + "/.local/share/zarn").toStdString());
}

}  // namespace
