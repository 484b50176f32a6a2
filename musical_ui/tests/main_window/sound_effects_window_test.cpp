// The show's own sound effects as a director makes them in the window: the
// menu's "Sound Effects...", a file added, an instance made, changed and
// deleted with the instance tool, each an undo step of the edit bar, saved
// with the change log and there again after a restart.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QUrl>
#include <QWindow>
#include <cmath>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/Sources/changelog/active_change_log.h"
#include "core/Sources/changelog/change_log.h"
#include "core/Sources/changelog/editor.h"
#include "core/Sources/changelog/song_log.h"
#include "engine/Sources/kestrun/engine_sink.h"
#include "engine/Sources/kestrun2/effect_mixer.h"
#include "midi/Sources/platform/clock.h"
#include "musical_ui/controllers/Sources/sfx_manager_controller.h"
#include "musical_ui/tests/main_window/main_window_fixture.h"
#include "musical_ui/tests/main_window/sound_effect_steps.h"
#include "musical_ui/tests/main_window/window_edit_steps.h"
#include "tests/support/output_capture.h"

namespace zarn::test {
namespace {

namespace fs = std::filesystem;

class SoundEffectsWindowTest : public MainWindowFixture {
protected:
    void OpenShown() {
        Open();
        ASSERT_TRUE(DrainBus());
        window->setProperty("visible", true);
    }

    WindowEditSteps steps{window, controller};
    SoundEffectSteps sfx{window, controller};
};

TEST_F(SoundEffectsWindowTest, AnInstanceIsMadeChangedUndoneSavedAndThereAfterARestart) {
    const std::string wav = home.file("door.wav");
    WriteToneWav(wav, 0.5);
    ASSERT_NO_FATAL_FAILURE(OpenShown());

    ASSERT_NO_FATAL_FAILURE(sfx.OpenFromMenu());
    auto* manager = qobject_cast<QWindow*>(controller->GetSfxManager()->GetQmlObject());
    EXPECT_EQ(manager->modality(), Qt::ApplicationModal);
    EXPECT_EQ(manager->transientParent(), qobject_cast<QWindow*>(window));
    EXPECT_EQ(sfx.Rows("availableSoundEffectsModel", "sfxid"), std::vector<QString>{});

    sfx.AddFile(wav);
    EXPECT_TRUE(fs::is_regular_file(fs::path(ShowFolder()) / "sfx" / "door.wav"));
    EXPECT_EQ(sfx.Rows("availableSoundEffectsModel", "sfxid"), std::vector<QString>{"door.wav"});
    ASSERT_TRUE(WaitUntil([&] { return manager->property("selectedSfxEffectId").toString() == "door.wav"; }));

    // Create: the tool opens named after the file; OK makes the instance.
    ASSERT_NO_FATAL_FAILURE(sfx.Click(manager, "createButton"));
    QObject* tool = controller->GetSfxManager()->GetInstanceTool();
    ASSERT_NE(tool, nullptr);
    EXPECT_TRUE(tool->property("visible").toBool());
    EXPECT_EQ(tool->property("name").toString(), "door.wav");
    tool->setProperty("loop", true);
    ASSERT_NO_FATAL_FAILURE(sfx.Click(tool, "okButton"));
    ASSERT_EQ(sfx.StoredEffects().size(), 1u);
    EXPECT_EQ(sfx.StoredEffects()[0].effectId(), "door.wav");
    EXPECT_EQ(sfx.StoredEffects()[0].repeats(), -1);
    EXPECT_EQ(sfx.Rows("soundEffectInstancesModel", "eventId"), std::vector<QString>{"sfx.001"});

    // Edit: the stored values are shown; a lower volume is kept.
    ASSERT_TRUE(WaitUntil([&] { return manager->property("selectedSfxInstanceEventId").toString() == "sfx.001"; }));
    ASSERT_NO_FATAL_FAILURE(sfx.Click(manager, "editButton"));
    EXPECT_TRUE(tool->property("isEdit").toBool());
    EXPECT_TRUE(tool->property("loop").toBool());
    EXPECT_NEAR(tool->property("volume").toDouble(), 1.0, 1e-6);
    tool->setProperty("volume", std::exp(-6.0 / 25.0));  // -6 dB
    tool->setProperty("name", "Door slam");
    ASSERT_NO_FATAL_FAILURE(sfx.Click(tool, "okButton"));
    ASSERT_EQ(sfx.StoredEffects().size(), 1u);
    EXPECT_NEAR(sfx.StoredEffects()[0].volume(), 0.501, 1e-3);
    EXPECT_EQ(sfx.StoredEffects()[0].name(), "Door slam");
    EXPECT_TRUE(steps.MenuAllows("canSave"));

    ASSERT_NO_FATAL_FAILURE(sfx.Click(manager, "closeButton"));
    ASSERT_TRUE(WaitUntil([&] { return controller->GetSfxManager() == nullptr; }));

    // The edit bar takes the change back, then the creation, and redoes both.
    steps.ClickBar("undoButtonControl");
    ASSERT_EQ(sfx.StoredEffects().size(), 1u);
    EXPECT_NEAR(sfx.StoredEffects()[0].volume(), 1.0, 1e-6);
    steps.ClickBar("undoButtonControl");
    EXPECT_TRUE(sfx.StoredEffects().empty());
    EXPECT_FALSE(steps.MenuAllows("canSave"));
    steps.ClickBar("redoButtonControl");
    steps.ClickBar("redoButtonControl");
    ASSERT_EQ(sfx.StoredEffects().size(), 1u);
    EXPECT_EQ(sfx.StoredEffects()[0].name(), "Door slam");

    steps.ClickBar("saveControl");
    EXPECT_EQ(steps.DialogTitle(), "Save Complete");
    steps.AcceptDialog();

    controller.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_NO_FATAL_FAILURE(OpenShown());
    ASSERT_EQ(sfx.StoredEffects().size(), 1u);
    EXPECT_EQ(sfx.StoredEffects()[0].name(), "Door slam");
    EXPECT_EQ(sfx.StoredEffects()[0].effectId(), "door.wav");
    EXPECT_FALSE(steps.MenuAllows("canSave"));

    // Delete, from the reopened window, is one undo step as well.
    ASSERT_NO_FATAL_FAILURE(sfx.OpenFromMenu());
    manager = qobject_cast<QWindow*>(controller->GetSfxManager()->GetQmlObject());
    ASSERT_TRUE(WaitUntil([&] { return manager->property("selectedSfxInstanceEventId").toString() == "sfx.001"; }));
    ASSERT_NO_FATAL_FAILURE(sfx.Click(manager, "deleteButton"));
    EXPECT_TRUE(sfx.StoredEffects().empty());
    EXPECT_EQ(sfx.Rows("soundEffectInstancesModel", "eventId"), std::vector<QString>{});
    ASSERT_NO_FATAL_FAILURE(sfx.Click(manager, "closeButton"));
    ASSERT_TRUE(WaitUntil([&] { return controller->GetSfxManager() == nullptr; }));
    steps.ClickBar("undoButtonControl");
    EXPECT_EQ(sfx.StoredEffects().size(), 1u);
}

// The director's path: a WAV added to the show, an instance made of it, a
// cue placed at bar 5 with the edit tool, heard there; saved, the show folder
// copied to a fresh data folder, opened there and heard again.
class CueAtBarFiveTest : public SoundEffectsWindowTest {
protected:
    // Plays from bar 2 through the demo's vamp (bars 3 and 4) and returns
    // the heard tick at which the show's effect mixer first holds a voice.
    unsigned int TickWhereTheEffectStarts() {
        ke2::EffectMixer* mixer = Player().ShowEffectMixer();
        EXPECT_NE(mixer, nullptr);
        if (!mixer) return 0;
        EXPECT_EQ(mixer->VoiceCount(), 0u);
        Emit(window, "jumpToBar", "QString", QString("2"));
        Emit(window, "play");
        for (int i = 0; i < 200 && Property("flowControlLabel").toString() != "Vamp"; ++i) {
            engine.Step(Player(), 4);
            Process(std::chrono::milliseconds(5));
        }
        // More than one pass of the vamp: the cue after it is not handed over.
        for (int i = 0; i < 60; ++i) engine.Step(Player(), 4);
        EXPECT_EQ(mixer->VoiceCount(), 0u) << "nothing sounds before bar 5";
        Emit(window, "continueFlow");
        for (int i = 0; i < 2000 && mixer->VoiceCount() == 0; ++i) engine.Step(Player(), 1);
        EXPECT_EQ(mixer->VoiceCount(), 1u);
        const unsigned int tick = Player().Engine().GetHeardTick();
        Emit(window, "stop");
        return tick;
    }
    // The show opened, "door.wav" added with the Sound Effects window and an
    // instance made of it; the window closed again.
    void OpenWithADoorInstance() {
        const std::string wav = home.file("door.wav");
        WriteToneWav(wav, 0.5);
        ASSERT_NO_FATAL_FAILURE(OpenShown());
        ASSERT_NO_FATAL_FAILURE(sfx.OpenFromMenu());
        QObject* manager = sfx.Manager();
        sfx.AddFile(wav);
        ASSERT_TRUE(WaitUntil([&] { return manager->property("selectedSfxEffectId").toString() == "door.wav"; }));
        ASSERT_NO_FATAL_FAILURE(sfx.Click(manager, "createButton"));
        ASSERT_NO_FATAL_FAILURE(sfx.Click(controller->GetSfxManager()->GetInstanceTool(), "okButton"));
        ASSERT_NO_FATAL_FAILURE(sfx.Click(manager, "closeButton"));
        ASSERT_TRUE(WaitUntil([&] { return controller->GetSfxManager() == nullptr; }));
    }
    // The demo's first song: bars of 1920 ticks, its vamp on bars 3 and 4
    // (ticks 5760 to 9600).
    static constexpr unsigned int kBarFive = 9600;
};

TEST_F(CueAtBarFiveTest, IsHeardThereAndAgainFromACopyOfTheShowFolder) {
    ASSERT_NO_FATAL_FAILURE(OpenWithADoorInstance());

    const unsigned int barFive = kBarFive;
    steps.MakeWithTool('Q', "sfxButtonPressed", static_cast<int>(barFive));
    ASSERT_EQ(steps.DialogTitle(), QString());
    const int row = steps.EventRow("Sfx");
    ASSERT_GE(row, 0) << "listed in the Event List";
    const CL::SongLog* log = Player().GetSongLog();
    ASSERT_EQ(log->GetSfxs().size(), 1u);
    EXPECT_EQ(log->GetSfxs().begin()->abs_time(), barFive);
    EXPECT_EQ(log->GetSfxs().begin()->sfx_properties().effectId(), "door.wav");

    // One undo step takes the cue back, and redo brings it again.
    steps.ClickBar("undoButtonControl");
    EXPECT_EQ(Player().GetSongLog()->GetSfxs().size(), 0u);
    steps.ClickBar("redoButtonControl");
    ASSERT_EQ(Player().GetSongLog()->GetSfxs().size(), 1u);

    // The cue is handed over when the buffer that holds its tick is heard:
    // not while the vamp plays, and within a clock or two of bar 5.
    const unsigned int heard = TickWhereTheEffectStarts();
    EXPECT_GE(heard, barFive);
    EXPECT_LE(heard, barFive + 40);

    steps.ClickBar("saveControl");
    ASSERT_EQ(steps.DialogTitle(), "Save Complete");
    steps.AcceptDialog();
    const fs::path savedShow = ShowFolder();
    controller.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // A fresh data folder with a copy of the show folder, and nothing else.
    TempDir fresh;
    paths::SetBasePathsForTesting(QString::fromStdString(fresh.file("zarn")), QString());
    dataFolder = product.GetDataDirectoryPath();
    fs::create_directories(dataFolder);
    fs::copy(savedShow, ShowFolder(), fs::copy_options::recursive);
    WriteCurrentShow(dataFolder, "Demo Show", QStringLiteral("Demo Show"), QStringLiteral("Demo"));
    osc::OscSettings(false, 55037).Write((fs::path(dataFolder) / "osc_settings.zarn").string());
    // No stock manifest is installed: the show's own file is no stock effect,
    // and the load says nothing of effects that are not played.
    OutputCapture output;
    ASSERT_NO_FATAL_FAILURE(OpenShown());
    output.Stop();
    EXPECT_EQ(output.Err().find("not played"), std::string::npos) << output.Err();
    EXPECT_EQ(steps.DialogTitle(), QString()) << "the copied show's effect loads";
    ASSERT_EQ(Player().GetSongLog()->GetSfxs().size(), 1u);
    const unsigned int again = TickWhereTheEffectStarts();
    EXPECT_GE(again, barFive);
    EXPECT_LE(again, barFive + 40);
    // Gone while its data folder still is.
    controller.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The cue's file went from the show's folder (the engine says it does not
// play); the director adds it again with the window's Add, and the cue plays
// at bar 5 without the show being opened again.
TEST_F(CueAtBarFiveTest, AFileAddedAgainPlaysWithoutReopeningTheShow) {
    ASSERT_NO_FATAL_FAILURE(OpenWithADoorInstance());
    steps.MakeWithTool('Q', "sfxButtonPressed", static_cast<int>(kBarFive));
    ASSERT_EQ(steps.DialogTitle(), QString());
    EXPECT_TRUE(Player().ShowSfxProblems().empty());

    // Gone from the folder; the next edit (an undo and its redo) finds it so.
    ASSERT_TRUE(fs::remove(fs::path(ShowFolder()) / "sfx" / "door.wav"));
    steps.ClickBar("undoButtonControl");
    steps.ClickBar("redoButtonControl");
    ASSERT_EQ(Player().GetSongLog()->GetSfxs().size(), 1u);
    const std::vector<std::string> problems = Player().ShowSfxProblems();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems.front().find("door.wav"), std::string::npos) << problems.front();

    ASSERT_NO_FATAL_FAILURE(sfx.OpenFromMenu());
    sfx.AddFile(home.file("door.wav"));
    ASSERT_TRUE(WaitUntil([&] { return sfx.Manager()->property("selectedSfxEffectId").toString() == "door.wav"; }))
        << "the free name is the cue's own again";
    EXPECT_TRUE(Player().ShowSfxProblems().empty());
    ASSERT_NO_FATAL_FAILURE(sfx.Click(sfx.Manager(), "closeButton"));
    ASSERT_TRUE(WaitUntil([&] { return controller->GetSfxManager() == nullptr; }));
    const unsigned int heard = TickWhereTheEffectStarts();
    EXPECT_GE(heard, kBarFive);
    EXPECT_LE(heard, kBarFive + 40);
}

// An instance auditioned from its row's play button, as the operator does:
// the show's effect mixer holds a voice and the button shows a stop square;
// a sound that ends by itself, or one that no longer plays, turns the button
// back to play and frees Create, Edit and Delete.
class AuditionTest : public SoundEffectsWindowTest {
protected:
    // The Sound Effects window with one instance of a 0.2 s tone in the
    // show's sfx folder, its row current.
    void OpenWithOneInstance() {
        fs::create_directories(fs::path(ShowFolder()) / "sfx");
        WriteToneWav((fs::path(ShowFolder()) / "sfx" / "bell.wav").string(), 0.2);
        ASSERT_NO_FATAL_FAILURE(OpenShown());
        ASSERT_NO_FATAL_FAILURE(sfx.OpenFromMenu());
        manager = qobject_cast<QQuickWindow*>(sfx.Manager());
        ASSERT_NE(manager, nullptr);
        ASSERT_TRUE(WaitUntil([&] { return manager->property("selectedSfxEffectId").toString() == "bell.wav"; }));
        ASSERT_NO_FATAL_FAILURE(sfx.Click(manager, "createButton"));
        ASSERT_NO_FATAL_FAILURE(sfx.Click(controller->GetSfxManager()->GetInstanceTool(), "okButton"));
        ASSERT_TRUE(WaitUntil([&] { return PlayButton() != nullptr; }));
    }
    QQuickItem* Row() const {
        auto* list = manager ? manager->findChild<QQuickItem*>(QStringLiteral("instanceList")) : nullptr;
        QQuickItem* row = nullptr;
        if (list) QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, row), Q_ARG(int, 0));
        return row;
    }
    QQuickItem* PlayButton() const {
        QQuickItem* row = Row();
        return row ? row->findChild<QQuickItem*>(QStringLiteral("playButton")) : nullptr;
    }
    bool ShowsPlaying() const { return PlayButton() && PlayButton()->property("playing").toBool(); }
    void PressPlay() {
        QQuickItem* area = PlayButton() ? PlayButton()->findChild<QQuickItem*>(QStringLiteral("playArea")) : nullptr;
        ASSERT_NE(area, nullptr);
        const QPointF centre = area->mapToScene(QPointF(area->width() / 2, area->height() / 2));
        QTest::mouseClick(manager, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    }
    bool EditAllowed() const {
        auto* edit = manager->findChild<QQuickItem*>(QStringLiteral("editButton"));
        return edit && edit->isEnabled();
    }
    // The loopback synthesizer renders no audio: the test pulls 10 ms blocks
    // from the mixer as a sound card does, moving the held clock with each,
    // until the voice is over (or two seconds have been heard). Returns the
    // loudest sample heard.
    float PullAudioUntilSilent(ke2::EffectMixer& mixer) {
        constexpr std::uint32_t kRate = 44100;
        constexpr std::uint32_t kFrames = kRate / 100;
        std::vector<float> left(kFrames), right(kFrames);
        float peak = 0;
        for (int block = 0; block < 200 && mixer.VoiceCount() > 0; ++block) {
            std::fill(left.begin(), left.end(), 0.0f);
            std::fill(right.begin(), right.end(), 0.0f);
            mixer.MixInto(left.data(), right.data(), kFrames, kRate, midi_platform::NowNs());
            for (std::uint32_t i = 0; i < kFrames; ++i) peak = std::max({peak, std::abs(left[i]), std::abs(right[i])});
            engine.Advance(std::chrono::milliseconds(10));
        }
        return peak;
    }

    QQuickWindow* manager = nullptr;
};

TEST_F(AuditionTest, IsHeardAndTheButtonTurnsBackToPlayWhenTheSoundEnds) {
    ASSERT_NO_FATAL_FAILURE(OpenWithOneInstance());
    ke2::EffectMixer* mixer = Player().ShowEffectMixer();
    ASSERT_NE(mixer, nullptr);
    EXPECT_FALSE(ShowsPlaying());
    EXPECT_EQ(mixer->VoiceCount(), 0u);

    ASSERT_NO_FATAL_FAILURE(PressPlay());
    ASSERT_TRUE(WaitUntil([&] { return ShowsPlaying(); })) << "the button shows the sound playing";
    EXPECT_EQ(mixer->VoiceCount(), 1u);
    EXPECT_FALSE(EditAllowed()) << "no edit while it sounds";
    EXPECT_EQ(steps.DialogTitle(), QString());

    // 16000 of 32767 at full volume, both sides at full level.
    EXPECT_GT(PullAudioUntilSilent(*mixer), 0.4f) << "the tone is heard";
    EXPECT_EQ(mixer->VoiceCount(), 0u) << "a 0.2 s sound ends by itself";
    ASSERT_TRUE(WaitUntil([&] { return !ShowsPlaying(); })) << "the button turns back to play";
    EXPECT_TRUE(EditAllowed());

    // Pressed twice, the sound stops at once and the button is play again.
    ASSERT_NO_FATAL_FAILURE(PressPlay());
    ASSERT_TRUE(WaitUntil([&] { return ShowsPlaying(); }));
    ASSERT_NO_FATAL_FAILURE(PressPlay());
    EXPECT_FALSE(ShowsPlaying());
    PullAudioUntilSilent(*mixer);
    EXPECT_EQ(mixer->VoiceCount(), 0u);
}

// An output that takes no effect audio never ends the sound by playing it:
// the button is play again once the sound's length has gone by.
TEST_F(AuditionTest, TheButtonTurnsBackToPlayWhenTheSoundsTimeIsOverUnheard) {
    ASSERT_NO_FATAL_FAILURE(OpenWithOneInstance());
    ASSERT_NO_FATAL_FAILURE(PressPlay());
    ASSERT_TRUE(WaitUntil([&] { return ShowsPlaying(); }));
    engine.Advance(std::chrono::milliseconds(100));
    Process(std::chrono::milliseconds(300));
    EXPECT_TRUE(ShowsPlaying()) << "half of a 0.2 s sound";
    engine.Advance(std::chrono::milliseconds(150));
    ASSERT_TRUE(WaitUntil([&] { return !ShowsPlaying(); })) << "the button turns back to play";
    EXPECT_TRUE(EditAllowed());
    EXPECT_EQ(Player().ShowEffectMixer()->VoiceCount(), 0u);
}

// With no output nothing can play: the button stays play, and the window
// says why in the banner's words.
TEST_F(AuditionTest, WithNoOutputTheButtonStaysPlayAndTheWindowSaysSo) {
    // The engine's own choice of "loopback" plays nothing, as the automatic
    // choice does on a machine without a sound card. The state is the
    // process's: it is cleared again for the tests after this one.
    ke2::OutputDeviceFactory("loopback")();
    struct SoundAgain {
        ~SoundAgain() { ke2::OpenSilence({}); }
    } soundAgain;
    const std::string reason = ke2::OutputSilenceReason();
    ASSERT_FALSE(reason.empty());
    ASSERT_NO_FATAL_FAILURE(OpenWithOneInstance());
    auto* line = manager->findChild<QQuickItem*>(QStringLiteral("silentOutputText"));
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->isVisible());
    EXPECT_EQ(line->property("text").toString().toStdString(),
              "NO SOUND: " + reason + " Choose an output in the Audio Manager.");
    ASSERT_NO_FATAL_FAILURE(PressPlay());
    ASSERT_TRUE(WaitUntil([&] { return !ShowsPlaying(); })) << "the button is play again";
    EXPECT_TRUE(EditAllowed());
    EXPECT_EQ(Player().ShowEffectMixer()->VoiceCount(), 0u);
}

// The file went from the show's folder after the instance was made: the
// window says which file does not play, and the button is play again.
TEST_F(AuditionTest, AFileThatNoLongerPlaysIsNamedAndTheButtonIsPlayAgain) {
    ASSERT_NO_FATAL_FAILURE(OpenWithOneInstance());
    fs::remove(fs::path(ShowFolder()) / "sfx" / "bell.wav");
    ASSERT_NO_FATAL_FAILURE(PressPlay());
    ASSERT_TRUE(WaitUntil([&] { return steps.DialogTitle() == "Sound Effect Not Played"; }));
    EXPECT_NE(controller->GetMessageDialog()->GetQmlObject()->property("text").toString().indexOf("bell.wav"), -1);
    steps.AcceptDialog();
    ASSERT_TRUE(WaitUntil([&] { return !ShowsPlaying(); })) << "the button is play again";
    EXPECT_TRUE(EditAllowed());
    EXPECT_EQ(Player().ShowEffectMixer()->VoiceCount(), 0u);
}

struct RefusedFile {
    const char* name;
    const char* bytes;
    const char* says;
};

class RefusedFileTest : public SoundEffectsWindowTest, public ::testing::WithParamInterface<RefusedFile> {};

// A file that is not audio the show keeps is named with its reason, and
// nothing lands in the show's folder.
TEST_P(RefusedFileTest, IsNamedAndNothingIsCopied) {
    const std::string path = home.file(GetParam().name);
    std::ofstream(path, std::ios::binary) << GetParam().bytes;
    ASSERT_NO_FATAL_FAILURE(OpenShown());
    ASSERT_NO_FATAL_FAILURE(sfx.OpenFromMenu());
    sfx.AddFile(path);
    EXPECT_EQ(steps.DialogTitle(), "Sound Effect Not Added");
    const std::string text =
        controller->GetMessageDialog()->GetQmlObject()->property("text").toString().toStdString();
    EXPECT_NE(text.find(path), std::string::npos) << text;
    EXPECT_NE(text.find(GetParam().says), std::string::npos) << text;
    EXPECT_FALSE(fs::exists(fs::path(ShowFolder()) / "sfx" / GetParam().name));
    EXPECT_EQ(sfx.Rows("availableSoundEffectsModel", "sfxid"), std::vector<QString>{});
}

INSTANTIATE_TEST_SUITE_P(Files, RefusedFileTest,
                         ::testing::Values(RefusedFile{"notes.txt", "hello", "WAV, AIFF, FLAC or Ogg Vorbis"},
                                           RefusedFile{"broken.wav", "RIFF....WAVEjunk", "does not play as audio"}),
                         [](const auto& info) { return std::string(info.param.name).substr(0, 5); });

// A name already in the show's folder is kept; the new file gets a free one.
TEST_F(SoundEffectsWindowTest, ANameAlreadyThereGetsAFreeOne) {
    const std::string wav = home.file("door.wav");
    WriteToneWav(wav, 0.25);
    ASSERT_NO_FATAL_FAILURE(OpenShown());
    ASSERT_NO_FATAL_FAILURE(sfx.OpenFromMenu());
    sfx.AddFile(wav);
    sfx.AddFile(wav);
    EXPECT_EQ(sfx.Rows("availableSoundEffectsModel", "sfxid"), (std::vector<QString>{"door (2).wav", "door.wav"}));
}

}  // namespace
}  // namespace zarn::test
