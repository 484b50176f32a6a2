#include <gtest/gtest.h>

#include <QDir>
#include <QStandardPaths>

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

}  // namespace
