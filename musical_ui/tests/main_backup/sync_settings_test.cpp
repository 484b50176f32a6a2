// The main and backup settings file: what is written reads back, a member
// of the wrong type keeps its default, and a damaged file is said in the
// window while the program plays on as a main without a link.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "musical_ui/Sources/sync_settings.h"
#include "musical_ui/tests/main_backup/main_backup_fixture.h"
#include "qml/com/tallowmere/zarn_ui/dialog_controller.h"

namespace zarn::test {
namespace {

TEST(SyncSettingsFile, WhatIsWrittenReadsBack) {
    TempDir dir;
    SyncSettings written;
    written.backup = true;
    written.mainHost = "booth-a.local";
    written.mainPort = 9100;
    written.listenPort = 0;
    written.key = "k\"ey with \\ and unicode \u00e9";
    written.Write(dir.file("sync_settings.zarn"));
    SyncSettings read;
    EXPECT_EQ(read.Read(dir.file("sync_settings.zarn")), "");
    EXPECT_EQ(read, written);
}

TEST(SyncSettingsFile, MembersOfTheWrongTypeOrRangeKeepTheirDefaults) {
    TempDir dir;
    const std::string path = dir.write("sync_settings.zarn", R"({"version": "1.0", "role": "backup", "mainHost": 7,
        "mainPort": 70000, "listenPort": "8311", "key": ["k"]})");
    SyncSettings read;
    EXPECT_EQ(read.Read(path), "");
    EXPECT_TRUE(read.backup);
    EXPECT_EQ(read.mainHost, "");
    EXPECT_EQ(read.mainPort, SyncSettings::kDefaultPort);
    EXPECT_EQ(read.listenPort, SyncSettings::kDefaultPort);
    EXPECT_FALSE(read.Linked());
}

TEST_F(MainBackupFixture, ADamagedSettingsFileIsSaidAndNoLinkRuns) {
    std::ofstream(SettingsFile()) << "{ \"version\": \"1.0\", \"key\": ";
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_NE(controller->GetMessageDialog(), nullptr);
    const QString text = controller->GetMessageDialog()->GetQmlObject()->property("text").toString();
    EXPECT_TRUE(text.contains(QString::fromStdString(SettingsFile()))) << text.toStdString();
    EXPECT_TRUE(text.contains("is not valid JSON")) << text.toStdString();
    EXPECT_TRUE(std::filesystem::exists(SettingsFile() + ".damaged"));
    EXPECT_EQ(Header(), QString());
    EXPECT_EQ(controller->GetMainBackupLink()->Port(), 0);
}

}  // namespace
}  // namespace zarn::test
