#include <gtest/gtest.h>

#include <QSettings>
#include <memory>

#include "engine/Sources/kestrun2/app_settings_file.h"
#include "musical_ui/Sources/app_settings.h"
#include "tests/support/temp_dir.h"

namespace zarn {
namespace {

struct AppSettingsTest : ::testing::Test {
    test::TempDir dir;
    QString path = QString::fromStdString(dir.file("general_settings.zarn"));

    std::unique_ptr<AppSettings> Open() {
        return std::make_unique<AppSettings>(std::make_unique<QSettings>(path, QSettings::IniFormat));
    }
};

TEST_F(AppSettingsTest, MissingKeysReadAsTheirDefaults) {
    dir.write("general_settings.zarn", "[General]\ndefaultVolume=0.5\n");
    auto settings = Open();
    ASSERT_TRUE(settings->Load());
    EXPECT_DOUBLE_EQ(settings->GetDefaultVolume(), 0.5);
    EXPECT_EQ(settings->GetDefaultOutputDevice(), "");
    // Saving writes the carried values back: the click volume default and an
    // empty MIDI source.
    ASSERT_TRUE(settings->Save());
    settings.reset();
    QSettings file(path, QSettings::IniFormat);
    EXPECT_DOUBLE_EQ(file.value("clickVolumeLinear").toDouble(), 1.0);
    EXPECT_EQ(file.value("currentMidiSourceName").toString(), "");
    EXPECT_DOUBLE_EQ(file.value("defaultVolume").toDouble(), 0.5);
}

TEST_F(AppSettingsTest, SaveAfterLoadKeepsAllFourValues) {
    dir.write("general_settings.zarn",
              "[General]\ndefaultVolume=0.25\ndefaultOutputDeviceString=fluidsynth\nclickVolumeLinear=0.75\n"
              "currentMidiSourceName=Keyboard In\n");
    auto settings = Open();
    settings->Load();
    settings->Save();
    settings.reset();
    QSettings file(path, QSettings::IniFormat);
    EXPECT_DOUBLE_EQ(file.value("defaultVolume").toDouble(), 0.25);
    EXPECT_EQ(file.value("defaultOutputDeviceString").toString(), "fluidsynth");
    EXPECT_DOUBLE_EQ(file.value("clickVolumeLinear").toDouble(), 0.75);
    EXPECT_EQ(file.value("currentMidiSourceName").toString(), "Keyboard In");
}

TEST_F(AppSettingsTest, ShowDialogDefaultsToTrueAndFollowsTheStoredAnswer) {
    auto settings = Open();
    EXPECT_TRUE(settings->GetShowDialog("ClickToolNotification"));
    settings->SetShowDialog("ClickToolNotification", false);
    EXPECT_FALSE(settings->GetShowDialog("ClickToolNotification"));
    settings->SetShowDialog("ClickToolNotification", true);
    EXPECT_TRUE(settings->GetShowDialog("ClickToolNotification"));
}

TEST_F(AppSettingsTest, HandEditedDialogAnswers) {
    const struct {
        const char* stored;
        bool show;
    } cases[] = {{"FALSE", false}, {"false", false}, {"0", false}, {"yes", true}, {"true", true}, {"1", true}};
    for (const auto& c : cases) {
        dir.write("general_settings.zarn", std::string("[Dialogs]\nClickToolNotification=") + c.stored + "\n");
        EXPECT_EQ(Open()->GetShowDialog("ClickToolNotification"), c.show) << c.stored;
    }
}

TEST_F(AppSettingsTest, TheEngineReadsTheDeviceSavedHere) {
    const char* devices[] = {"fluidsynth", "alsa:hw:0,0", "Built-in Audio Analog Stereo", "wav:/tmp/a b.wav", ""};
    for (const char* device : devices) {
        auto settings = Open();
        settings->SetDefaultVolume(0.8);
        settings->SetDefaultOutputDevice(QString::fromUtf8(device));
        settings->SetShowDialog("ClickToolNotification", false);
        settings->Save();
        settings.reset();  // writes the file
        EXPECT_EQ(ReadDefaultOutputDevice(dir.path().string()), device);
    }
}

}  // namespace
}  // namespace zarn
