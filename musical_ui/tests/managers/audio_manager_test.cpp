// The audio manager against the real window, opened from the main window's
// menu on the test engine. It lists what the engine offers: the test engine
// offers a fixed list, knows the built-in ids "alsa", "loopback" and
// "fluidsynth" besides, and plays them all on the loopback.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QStringList>
#include <gmock/gmock.h>

#include <cstdlib>
#include <thread>

#include "engine/Sources/kestrun/engine_sink.h"
#include "midi/Sources/platform/output_problem.h"
#include "qml/com/tallowmere/zarn_ui/dialog_controller.h"

#include "musical_ui/controllers/Sources/volume_law.h"
#include "musical_ui/tests/managers/managers_fixture.h"
#include "tests/support/output_capture.h"

namespace zarn::test {
namespace {

struct RowsCase {
    const char* name;
    Devices devices;
    const char* playerId;
    QStringList rows;
    int index;
};

void PrintTo(const RowsCase& c, std::ostream* out) { *out << c.name; }

class AudioManagerRows : public ManagersFixture, public ::testing::WithParamInterface<RowsCase> {};

TEST_P(AudioManagerRows, ListDefaultFirstAndSelectThePlayersDevice) {
    OpenWith(GetParam().devices);
    Player().SetOutputDeviceUid(GetParam().playerId);
    Emit(Menu(), "audioManagerClicked");
    ASSERT_NE(controller->GetAudioManager(), nullptr);
    EXPECT_EQ(AudioWindow()->property("outputDeviceModel").toStringList(), GetParam().rows);
    EXPECT_EQ(AudioWindow()->property("outputDeviceIndex").toInt(), GetParam().index);
    EXPECT_TRUE(AudioWindow()->property("visible").toBool());
    EXPECT_EQ(AudioWindow()->property("title").toString(), "Audio Manager");
}

INSTANTIATE_TEST_SUITE_P(
    Devices, AudioManagerRows,
    ::testing::Values(RowsCase{"None", {}, "", {"(default)"}, 0},
                      RowsCase{"SecondDevice", {{"A", "alsa"}, {"B", "loopback"}}, "loopback", {"(default)", "A", "B"}, 2},
                      RowsCase{"SameIdTwice", {{"A", "loopback"}, {"B", "loopback"}}, "loopback", {"(default)", "A", "B"}, 2},
                      RowsCase{"UnlistedId", {{"A", "alsa"}}, "fluidsynth", {"(default)", "A"}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

using AudioManager = ManagersFixture;

TEST_F(AudioManager, OkStopsThePlayerAppliesTheChoiceAndStoresIt) {
    OpenWith({{"A", "alsa"}, {"B", "loopback"}});
    Emit(Menu(), "audioManagerClicked");
    QSignalSpy updated(controller->GetAudioManager(), SIGNAL(audioSettingsUpdated()));
    Emit(window, "play");
    ASSERT_TRUE(WaitUntil([&] { return Player().GetIsPlaying(); }));
    AudioWindow()->setProperty("outputDeviceIndex", 2);
    Emit(AudioWindow(), "okay");
    EXPECT_EQ(updated.count(), 1);
    EXPECT_FALSE(AudioWindow()->property("visible").toBool());
    EXPECT_EQ(controller->GetAudioManager()->OutputDeviceId(), "loopback");
    EXPECT_EQ(Player().GetOutputDeviceUid(), "loopback");
    EXPECT_FALSE(Player().GetIsPlaying());
    EXPECT_EQ(controller->GetMessageDialog(), nullptr);

    QSettings stored(controller->GetGeneralSettingsPath(), QSettings::IniFormat);
    EXPECT_EQ(stored.value("defaultOutputDeviceString").toString(), "loopback");
    EXPECT_NEAR(stored.value("defaultVolume").toDouble(), 1.0, 1e-9);

    // Row 0 is the system's default device: the empty id.
    Emit(Menu(), "audioManagerClicked");
    EXPECT_EQ(AudioWindow()->property("outputDeviceIndex").toInt(), 2);
    AudioWindow()->setProperty("outputDeviceIndex", 0);
    Emit(AudioWindow(), "okay");
    EXPECT_EQ(controller->GetAudioManager()->OutputDeviceId(), "");
    EXPECT_EQ(Player().GetOutputDeviceUid(), "");
}

TEST_F(AudioManager, CancelSendsNothing) {
    OpenWith({{"A", "alsa"}});
    Player().SetOutputDeviceUid("alsa");
    Emit(Menu(), "audioManagerClicked");
    QSignalSpy updated(controller->GetAudioManager(), SIGNAL(audioSettingsUpdated()));
    AudioWindow()->setProperty("outputDeviceIndex", 0);
    QObject* cancel = AudioWindow()->findChild<QObject*>("cancelButton");
    ASSERT_NE(cancel, nullptr);
    Emit(cancel, "clicked");
    EXPECT_FALSE(AudioWindow()->property("visible").toBool());
    EXPECT_EQ(updated.count(), 0);
    EXPECT_EQ(Player().GetOutputDeviceUid(), "alsa");
}

struct VolumeCase {
    double playerGain;
    double position;
    double gainBack;
    const char* headerReads;  // the level the window's header shows after OK
};

void PrintTo(const VolumeCase& c, std::ostream* out) { *out << "header reads " << c.headerReads; }

class AudioManagerVolume : public ManagersFixture, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(AudioManagerVolume, TheHiddenSliderCarriesThePlayersVolumeThrough) {
    OpenWith({});
    ASSERT_TRUE(Player().SetVolume(GetParam().playerGain, zarn_audio::VolumeType::Output));
    Emit(Menu(), "audioManagerClicked");
    EXPECT_NEAR(AudioWindow()->property("outputVolume").toDouble(), GetParam().position, 1e-9);
    Emit(AudioWindow(), "okay");
    EXPECT_NEAR(controller->GetAudioManager()->OutputVolume(), GetParam().gainBack, 1e-9);
    EXPECT_NEAR(Player().GetVolume(), GetParam().gainBack, 1e-9);
    ASSERT_TRUE(DrainBus());
    QObject* meter = Child("volumeIndicator");
    ASSERT_NE(meter, nullptr);
    QObject* readout = meter->findChild<QObject*>(QStringLiteral("readout"));
    ASSERT_NE(readout, nullptr);
    EXPECT_EQ(readout->property("text").toString(), GetParam().headerReads);
}

INSTANTIATE_TEST_SUITE_P(Gains, AudioManagerVolume,
                         ::testing::Values(VolumeCase{1.0, 1.0, 1.0, "0 dB"},
                                           VolumeCase{0.5011872336, 0.7866278611, 0.5011872336, "-6 dB"},
                                           // Silence comes back at the slider's floor.
                                           VolumeCase{0.0, 0.04076220398, 1e-4, "-80 dB"}));

TEST_F(AudioManager, TheChosenDeviceIsTheOneTheEngineOpens) {
    OpenWith({{"Studio Monitor", "fake:studio"}, {"Desk", "fake:desk"}});
    Emit(Menu(), "audioManagerClicked");
    EXPECT_EQ(AudioWindow()->property("outputDeviceModel").toStringList(),
              (QStringList{"(default)", "Studio Monitor", "Desk"}));
    const std::size_t opened = engine.OpenedDevices().size();
    AudioWindow()->setProperty("outputDeviceIndex", 2);
    Emit(AudioWindow(), "okay");
    EXPECT_EQ(controller->GetMessageDialog(), nullptr);
    EXPECT_EQ(Player().GetOutputDeviceUid(), "fake:desk");
    const std::vector<std::string> after = engine.OpenedDevices();
    ASSERT_EQ(after.size(), opened + 1);
    EXPECT_EQ(after.back(), "fake:desk");
    // Reopened, the manager shows what plays.
    Emit(Menu(), "audioManagerClicked");
    EXPECT_EQ(AudioWindow()->property("outputDeviceIndex").toInt(), 2);
}

// A device that went away plays the automatic choice for now; the player
// keeps the operator's choice for when it is back.
TEST_F(AudioManager, ADeviceNoLongerOfferedFallsBackAndIsKept) {
    OpenWith({{"Desk", "fake:desk"}});
    Player().SetOutputDeviceUid("fake:desk");
    engine.SetOutputDevices({});
    Player().SetOutputDeviceUid("fake:desk");
    EXPECT_EQ(Player().GetOutputDeviceUid(), "fake:desk");
    EXPECT_EQ(engine.OpenedDevices().back(), "");
    engine.SetOutputDevices({{"fake:desk", "Desk"}});
    Player().SetOutputDeviceUid(Player().GetOutputDeviceUid().c_str());
    EXPECT_EQ(engine.OpenedDevices().back(), "fake:desk");
}

TEST_F(AudioManager, AStoredVolumeThePlayerRefusesIsShownAndNotPlayed) {
    QSettings stored(QString::fromStdString(dataFolder) + "/general_settings.zarn", QSettings::IniFormat);
    stored.setValue("defaultVolume", 2.0);
    stored.setValue("defaultOutputDeviceString", "loopback");
    stored.sync();
    OpenWith({});
    EXPECT_EQ(Player().GetVolume(), 1.0);
    ASSERT_NE(controller->GetMessageDialog(), nullptr);
    QObject* dialog = controller->GetMessageDialog()->GetQmlObject();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->property("title").toString(), "Error Setting Audio");
    const QString text = dialog->property("text").toString();
    EXPECT_TRUE(text.contains("general_settings.zarn")) << text.toStdString();
    EXPECT_TRUE(text.contains("The volume 2 cannot be set")) << text.toStdString();
    EXPECT_TRUE(text.contains("stays at 1")) << text.toStdString();
}

// A choice the file cannot keep is said while the operator is there: the
// output still changes, and the window says the next start will not have it.
TEST_F(AudioManager, ASettingsFileThatCannotBeWrittenIsSaidAtOk) {
    OpenWith({{"A", "alsa"}, {"B", "loopback"}});
    ASSERT_EQ(controller->GetMessageDialog(), nullptr);
    const QString path = controller->GetGeneralSettingsPath();
    QFile::remove(path);
    ASSERT_TRUE(QDir().mkpath(path)) << "a folder where the file belongs";
    Emit(Menu(), "audioManagerClicked");
    AudioWindow()->setProperty("outputDeviceIndex", 2);
    Emit(AudioWindow(), "okay");
    EXPECT_EQ(Player().GetOutputDeviceUid(), "loopback");
    ASSERT_NE(controller->GetMessageDialog(), nullptr);
    QObject* dialog = controller->GetMessageDialog()->GetQmlObject();
    ASSERT_NE(dialog, nullptr);
    EXPECT_THAT(dialog->property("text").toString().toStdString(),
                ::testing::AllOf(::testing::HasSubstr("\"" + path.toStdString() + "\" could not be written"),
                                 ::testing::HasSubstr("the next start will not remember it")));
    QDir(path).removeRecursively();
}

// A hand-edited number that is no number must not read as 0: the show would
// start silent with nothing said. It keeps its default, the window names the
// entry, and the next OK of the Audio Manager stores a number again.
struct UnreadableNumberCase {
    const char* name;
    const char* line;
    const char* says;
};

void PrintTo(const UnreadableNumberCase& c, std::ostream* out) { *out << c.name; }

class AudioManagerUnreadableNumber : public ManagersFixture,
                                     public ::testing::WithParamInterface<UnreadableNumberCase> {};

TEST_P(AudioManagerUnreadableNumber, KeepsItsDefaultAndIsNamed) {
    const UnreadableNumberCase& c = GetParam();
    const QString path = QString::fromStdString(dataFolder) + "/general_settings.zarn";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray("[General]\ndefaultOutputDeviceString=loopback\n") + c.line + "\n");
    }
    // As the program starts: one load, no second one to hide what it set.
    Open();
    EXPECT_EQ(Player().GetVolume(), 1.0);
    ASSERT_NE(controller->GetMessageDialog(), nullptr);
    QObject* dialog = controller->GetMessageDialog()->GetQmlObject();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->property("title").toString(), "Error Setting Audio");
    EXPECT_THAT(dialog->property("text").toString().toStdString(),
                ::testing::AllOf(::testing::HasSubstr(path.toStdString()), ::testing::HasSubstr(c.says),
                                 ::testing::HasSubstr("starts from its default, 1 (full)")));

    Emit(Menu(), "audioManagerClicked");
    Emit(AudioWindow(), "okay");
    EXPECT_EQ(Player().GetVolume(), 1.0);
    QSettings stored(path, QSettings::IniFormat);
    bool isNumber = false;
    EXPECT_EQ(stored.value("defaultVolume").toDouble(&isNumber), 1.0);
    EXPECT_TRUE(isNumber);
}

INSTANTIATE_TEST_SUITE_P(
    HandEdited, AudioManagerUnreadableNumber,
    ::testing::Values(
        UnreadableNumberCase{"Word", "defaultVolume=full", "holds \"full\" for defaultVolume, which is not a number"},
        UnreadableNumberCase{"Empty", "defaultVolume=", "holds \"\" for defaultVolume"},
        UnreadableNumberCase{"DecimalComma", "defaultVolume=1,0", "holds \"1,0\" for defaultVolume"},
        UnreadableNumberCase{"ClickVolume", "clickVolumeLinear=loud", "holds \"loud\" for clickVolumeLinear"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zarn::test

namespace zarn::test {
namespace {

// An output that plays nothing is seen in the window while it lasts: the line
// under the banner, the Audio Manager's own words, and an error when the
// operator's choice still plays nothing.
TEST_F(AudioManager, ASilentOutputIsShownInTheWindowAndAFailedRetryIsAnError) {
    OpenWith({{"A", "alsa"}});
    // The engine's own choice of "loopback" plays nothing, as the automatic
    // choice does on a machine without a sound card. (The state is the
    // process's: it stays for later tests, which only ever see the line.)
    ke2::OutputDeviceFactory("loopback")();
    const std::string reason = ke2::OutputSilenceReason();
    ASSERT_FALSE(reason.empty());

    Emit(Menu(), "audioManagerClicked");
    EXPECT_EQ(AudioWindow()->property("silentOutputReason").toString().toStdString(), reason);
    Emit(AudioWindow(), "okay");
    EXPECT_EQ(window->property("silentOutputReason").toString().toStdString(), reason);
    QObject* notice = window->findChild<QObject*>("silentOutputNotice");
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->property("visible").toBool());
    ASSERT_NE(controller->GetMessageDialog(), nullptr);
    EXPECT_EQ(controller->GetMessageDialog()->GetQmlObject()->property("title").toString(), "No Audio Output");
    EXPECT_THAT(controller->GetMessageDialog()->GetQmlObject()->property("text").toString().toStdString(),
                ::testing::HasSubstr(reason));
}

}  // namespace
}  // namespace zarn::test

namespace zarn::test {
namespace {

// An output that will not open, chosen on a machine whose music already
// plays silently: the operator gets one message, in words about the device,
// the line under the banner gives the new reason, and the engine's internals
// stay in the console.
TEST_F(AudioManager, AnOutputThatWillNotOpenGivesOneMessageInTheOperatorsWords) {
    OpenWith({{"Desk", "fake:desk"}, {"Gone", "fake:gone"}});
    engine.FailOpening("fake:gone", "FluidSynth cannot play live: no audio device");
    ke2::OutputDeviceFactory("loopback")();
    ASSERT_FALSE(ke2::OutputSilenceReason().empty());

    Emit(Menu(), "audioManagerClicked");
    AudioWindow()->setProperty("outputDeviceIndex", 2);
    // The level set in the same OK.
    AudioWindow()->setProperty("outputVolume", qt::volume_law::GainToPosition(0.5));
    OutputCapture console;
    Emit(AudioWindow(), "okay");
    console.Stop();

    ASSERT_NE(controller->GetMessageDialog(), nullptr);
    QObject* dialog = controller->GetMessageDialog()->GetQmlObject();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->property("visible").toBool());
    EXPECT_EQ(dialog->property("title").toString(), "No Audio Output");
    const std::string text = dialog->property("text").toString().toStdString();
    EXPECT_THAT(text, ::testing::HasSubstr("no audio device")) << text;
    EXPECT_THAT(text, ::testing::HasSubstr("choose another output")) << text;
    EXPECT_THAT(text, ::testing::Not(::testing::HasSubstr("()"))) << text;
    EXPECT_THAT(console.Out() + console.Err(), ::testing::HasSubstr("the chosen output did not open"));
    // The music goes on silently, and the line under the banner says why.
    const std::string line = window->property("silentOutputReason").toString().toStdString();
    EXPECT_THAT(line, ::testing::HasSubstr("no audio device")) << line;
    EXPECT_THAT(line, ::testing::Not(::testing::HasSubstr("()"))) << line;

    // Nothing waits behind it: OK leaves the window without a message.
    EXPECT_EQ(controller->WaitingMessageCount(), 0u);
    ASSERT_TRUE(QMetaObject::invokeMethod(dialog, "acceptDialog"));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(controller->WaitingMessageCount(), 0u);
    EXPECT_FALSE(controller->GetMessageDialog()->GetQmlObject()->property("visible").toBool());

    // The refused choice is not stored, the level set with it is; a working
    // one still opens.
    QSettings stored(controller->GetGeneralSettingsPath(), QSettings::IniFormat);
    EXPECT_NE(stored.value("defaultOutputDeviceString").toString(), "fake:gone");
    EXPECT_NEAR(stored.value("defaultVolume").toDouble(), 0.5, 0.01);
    EXPECT_NEAR(Player().GetVolume(), 0.5, 0.01);
    Emit(Menu(), "audioManagerClicked");
    AudioWindow()->setProperty("outputDeviceIndex", 1);
    Emit(AudioWindow(), "okay");
    EXPECT_EQ(engine.OpenedDevices().back(), "fake:desk");
    EXPECT_EQ(Player().GetOutputDeviceUid(), "fake:desk");
}

}  // namespace
}  // namespace zarn::test

namespace zarn::test {
namespace {

struct FollowCase {
    const char* name;
    int deviceIndex;  // the row chosen before OK
    bool playing;     // the player plays when OK is pressed
};

void PrintTo(const FollowCase& c, std::ostream* out) { *out << c.name; }

class AudioManagerFollow : public ManagersFixture, public ::testing::WithParamInterface<FollowCase> {};

// OK stops the player and opens the output again; the updater's late resend
// after that stop must not leave the window behind the player.
TEST_P(AudioManagerFollow, AfterOkTheWindowKeepsFollowingThePlayer) {
    OpenWith({{"A", "alsa"}, {"B", "loopback"}});
    ASSERT_TRUE(DrainBus());
    if (GetParam().playing) {
        Emit(window, "play");
        ASSERT_TRUE(WaitUntil([&] { return Player().GetIsPlaying(); }));
    }
    Emit(Menu(), "audioManagerClicked");
    AudioWindow()->setProperty("outputDeviceIndex", GetParam().deviceIndex);
    Emit(AudioWindow(), "okay");
    EXPECT_FALSE(Player().GetIsPlaying());
    ASSERT_TRUE(DrainBus()) << "the bus answers after OK";
    EXPECT_EQ(Property("songTitle").toString(), "1 Overture");

    for (const auto& [move, title] : {std::pair{"nextSong", "2 Ballad"}, std::pair{"prevSong", "1 Overture"}}) {
        Emit(window, move);
        ASSERT_TRUE(DrainBus()) << move;
        EXPECT_EQ(Property("songTitle").toString(), title) << move;
        EXPECT_EQ(Property("measure").toString(), "0001") << move;
    }
    Emit(window, "play");
    EXPECT_TRUE(WaitUntil([&] { return Player().GetIsPlaying(); }));
    ASSERT_TRUE(DrainBus()) << "the bus answers while playing again";
}

INSTANTIATE_TEST_SUITE_P(Ok, AudioManagerFollow,
                         ::testing::Values(FollowCase{"SameDevice", 0, false}, FollowCase{"OtherDevice", 2, false},
                                           FollowCase{"OtherDeviceWhilePlaying", 2, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zarn::test

namespace zarn::test {
namespace {

// A live output lost while the show plays (its JACK server went away) is
// said under the banner at once, without the operator opening anything, the
// show stops, and the line goes when the output is back.
TEST_F(AudioManager, ALostLiveOutputStopsTheShowAndIsSaidUnderTheBannerUntilItIsBack) {
    OpenWith({{"A", "alsa"}});
    Emit(window, "play");
    ASSERT_TRUE(WaitUntil([&] { return Player().GetIsPlaying(); }));
    const std::string before = window->property("silentOutputReason").toString().toStdString();
    const std::string lost =
        "The JACK server stopped or threw the program out. The music plays nowhere until a JACK server runs again.";
    // From another thread, as the output's watcher reports it.
    std::thread([&] { midi_platform::SetOutputProblem(lost); }).join();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(window->property("silentOutputReason").toString().toStdString(), lost);
    QObject* notice = window->findChild<QObject*>("silentOutputNotice");
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->property("visible").toBool());
    EXPECT_TRUE(WaitUntil([&] { return !Player().GetIsPlaying(); }));

    std::thread([] { midi_platform::SetOutputProblem(""); }).join();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(window->property("silentOutputReason").toString().toStdString(), before);
}

}  // namespace
}  // namespace zarn::test

namespace zarn::test {
namespace {

// "JACK" chosen in the Audio Manager while no JACK server runs: the output
// that plays stays, and the operator reads why.
TEST_F(AudioManager, JackChosenWithoutAServerKeepsTheOutputAndSaysWhy) {
    ::setenv("JACK_DEFAULT_SERVER", "zarn_audio_manager_no_server", 1);
    OpenWith({{"JACK", "jack"}, {"B", "loopback"}});
    Player().SetOutputDeviceUid("loopback");
    Emit(Menu(), "audioManagerClicked");
    AudioWindow()->setProperty("outputDeviceIndex", 1);
    Emit(AudioWindow(), "okay");
    ::unsetenv("JACK_DEFAULT_SERVER");

    EXPECT_EQ(Player().GetOutputDeviceUid(), "loopback");
    ASSERT_NE(controller->GetMessageDialog(), nullptr);
    const std::string text = controller->GetMessageDialog()->GetQmlObject()->property("text").toString().toStdString();
    EXPECT_THAT(text, ::testing::HasSubstr("JACK cannot play: No JACK server is running")) << text;
    EXPECT_THAT(text, ::testing::HasSubstr("The output stays as it was.")) << text;
}

}  // namespace
}  // namespace zarn::test
