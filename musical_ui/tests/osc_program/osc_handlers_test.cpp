// Incoming OSC commands, as real datagrams on loopback, reach the player of
// the real main window on the demo show ("Demo Show", songs 1 to 3).
#include <gtest/gtest.h>

#include <QColor>
#include <QQmlContext>
#include <QQmlExpression>
#include <cmath>

#include "core/Sources/changelog/editor.h"
#include "core/Sources/changelog/zarn_event.h"
#include "musical_ui/tests/osc_program/osc_fixture.h"
#include "player_core/Sources/player/player_state.h"

namespace zarn::test {
namespace {

// Each test gets a freshly opened main window whose OSC server listens on the fixture's free port.
// Commands travel through the socket by Send, while the expected state is read straight from the
// player, so a test covers the whole path from datagram to playback.
class OscHandlers : public OscFixture {
protected:
    // The ASSERT in OpenListening is fatal, and a fatal failure in SetUp makes gtest skip the test
    // body, so no test runs without a server.
    void SetUp() override { OpenListening(); }

    // Starts playback by direct player calls, so the only OSC traffic in a test is the command
    // under test. A failed ASSERT here leaves just this helper, not the calling test.
    void PlaySong(const std::string& number) {
        Player().LoadSong(number);
        Player().Play();
        ASSERT_TRUE(Is(PlayerState::Playing));
    }
};

struct SongStopCase {
    const char* address;
    // Whether the player must be Stopped after the datagram, starting from song 2 playing.
    bool stops;
};

class OscSongMatching : public OscHandlers, public ::testing::WithParamInterface<SongStopCase> {};

TEST_P(OscSongMatching, AStopObeysOnlyForTheLoadedShowAndTheCurrentSong) {
    PlaySong("2");
    Send(GetParam().address);
    EXPECT_EQ(Is(PlayerState::Stopped), GetParam().stops);
    // Holds for obeyed and ignored addresses alike: a stop never changes which song is loaded.
    EXPECT_EQ(Player().GetCurrentSongNumber(), "2");
}

// The show name is matched in lower case with an underscore for the space, so "Demo_Show" is
// ignored and "demo_show" obeyed. In the last case the song number fits but the show does not,
// which shows that both parts must match.
INSTANTIATE_TEST_SUITE_P(Addresses, OscSongMatching,
                         ::testing::Values(SongStopCase{"/zarn/song/3/stop", false},
                                           SongStopCase{"/zarn/song/2/stop", true},
                                           SongStopCase{"/zarn/stop", true},
                                           SongStopCase{"/zarn/show/Demo_Show/stop", false},
                                           SongStopCase{"/zarn/show/demo_show/stop", true},
                                           SongStopCase{"/zarn/show/other_show/song/2/stop", false}));

TEST_F(OscHandlers, PlayOfAnotherSongLoadsAndPlaysIt) {
    PlaySong("1");
    Player().Pause(false);
    Send("/zarn/song/3/play");
    EXPECT_EQ(Player().GetCurrentSongNumber(), "3");
    EXPECT_TRUE(Is(PlayerState::Playing));
    // The play is carried out at once: no cue may stay queued to act later.
    EXPECT_EQ(controller->PendingOscCueCount(), 0u);
}

TEST_F(OscHandlers, PlayOfASongThatDoesNotExistSaysSoAndChangesNothing) {
    // Capture has to begin before Send, because the refusal is printed while Send runs the GUI
    // thread.
    testing::internal::CaptureStderr();
    Send("/zarn/song/99/play");
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("OSC was unable to load and play the specified song number: Song 99 does not exist."),
              std::string::npos)
        << errors;
    EXPECT_EQ(Player().GetCurrentSongNumber(), "1");
    EXPECT_FALSE(Player().GetIsPlaying());
}

TEST_F(OscHandlers, AVolumeStepIsOneDecibelOfTheCurrentGain) {
    Player().SetVolume(0.5);
    Send("/zarn/volumeup 1");
    // One decibel multiplies the gain by 10^(1/20) = 1.122018, and 0.5 * 1.122018 = 0.561009.
    EXPECT_NEAR(Player().GetVolume(), 0.561009, 1e-5);
    // Silence stays silence.
    Player().SetVolume(0.0);
    Send("/zarn/volumeup 1");
    // The step is a factor on the gain, and zero times any factor is zero, so the comparison can
    // be exact.
    EXPECT_EQ(Player().GetVolume(), 0.0);
}

// The header reads the level that plays: one below -80 dB reads "-80 dB" as
// soon as it is set, and its text stays clear of the level meter's segments.
TEST_F(OscHandlers, TheHeaderReadsTheFloorForALevelBelowIt) {
    QObject* meter = Child("volumeIndicator");
    ASSERT_NE(meter, nullptr);
    auto* readout = meter->findChild<QQuickItem*>(QStringLiteral("readout"));
    auto* bar = meter->findChild<QQuickItem*>(QStringLiteral("segmentBar"));
    ASSERT_NE(readout, nullptr);
    ASSERT_NE(bar, nullptr);
    // The order matters, since the last command is relative: 30 dB down from the -60 dB just set
    // gives -90 dB, again below the floor. The -60 step also proves that the readout leaves the
    // floor text when the level rises.
    for (const char* command : {"/zarn/volume -95.0", "/zarn/volume -200", "/zarn/volume -60", "/zarn/volumedown 30"}) {
        SCOPED_TRACE(command);
        Send(command);
        ASSERT_TRUE(DrainBus());
        const bool belowFloor = std::string(command) != "/zarn/volume -60";
        EXPECT_EQ(readout->property("text").toString().toStdString(), belowFloor ? "-80 dB" : "-60 dB");
        // The text, as drawn from its right edge, begins right of the segments.
        const qreal textLeft = readout->x() + readout->width() - readout->property("contentWidth").toReal();
        EXPECT_GE(textLeft, bar->x() + bar->width()) << readout->property("text").toString().toStdString();
    }
}

TEST_F(OscHandlers, NoCommandTakesTheVolumeAboveFull) {
    Player().SetVolume(0.95);
    // A step past full stops at full.
    Send("/zarn/volumeup 3");
    // 0.95 raised by 3 dB would be a gain of about 1.342, so the step is cut to 1.0.
    EXPECT_EQ(Player().GetVolume(), 1.0);
    Send("/zarn/volumeup 1");
    EXPECT_EQ(Player().GetVolume(), 1.0);
    // A level above full is refused; the volume stays where it was.
    Player().SetVolume(0.5);
    Send("/zarn/volume 6");
    // An absolute 6 dB (gain about 1.995) is refused rather than cut to full like a step, so 0.5
    // remains.
    EXPECT_EQ(Player().GetVolume(), 0.5);
    Send("/zarn/volume -6");
    // -6 dB is 10^(-6/20) = 0.501187. The tolerance is tight enough to tell this from the 0.5 that
    // an ignored command would leave.
    EXPECT_NEAR(Player().GetVolume(), 0.501187, 1e-5);
}

TEST_F(OscHandlers, AnEventGoInsideTheVampReleasesItWithoutSeeking) {
    std::string vampId;
    for (const auto& [id, event] : Player().GetChangeLogEditor()->GetEventsByEventId()) {
        // The id is looked up by event code instead of being written into the test; with several
        // vamps the last one in the map is used.
        if (event && event->code() == '@') vampId = id;
    }
    if (vampId.empty()) GTEST_SKIP() << "the demo show's vamp has no id";
    Emit(window, "jumpToBar", "QString", QString("2"));
    Emit(window, "play");
    // Steps the engine by hand and lets the GUI catch up in turn until the window reports the
    // vamp. The bound of 200 rounds turns a vamp that is never reached into a failed ASSERT
    // instead of a hang.
    for (int i = 0; i < 200 && Property("flowControlLabel").toString() != "Vamp"; ++i) {
        engine.Step(Player(), 4);
        Process(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(Property("flowControlLabel").toString(), "Vamp");
    const unsigned int before = SettledTick();
    Send(QString::fromStdString("/zarn/event/" + vampId + "/go"));
    // A jump back, for instance to the vamp's start, would show as a smaller tick.
    EXPECT_GE(Player().GetTickIndex(), before);
    // The highlight may need more playback and GUI time to go out after the release, so it is
    // polled for up to 50 rounds.
    for (int i = 0; i < 50 && Property("highlightContinueButton").toBool(); ++i) {
        engine.Step(Player(), 4);
        Process(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(Property("highlightContinueButton").toBool());
}

TEST_F(OscHandlers, ADatagramLightsTheBannersOscLamp) {
    auto* banner = qvariant_cast<QObject*>(Property("statusBannerControl"));
    ASSERT_NE(banner, nullptr);
    // The banner's own context, where its ids live.
    QObject* oscNotice = banner->findChild<QObject*>(QStringLiteral("oscNotice"));
    ASSERT_NE(oscNotice, nullptr);
    QQmlExpression lamp(qmlContext(oscNotice), banner, QStringLiteral("oscNotice.color"));
    const QColor idle = lamp.evaluate().value<QColor>();
    // A failed expression would yield an invalid colour, and the comparison below would then mean
    // nothing.
    ASSERT_FALSE(lamp.hasError()) << lamp.error().toString().toStdString();
    Send("/zarn/nextbar");
    const QColor lit = lamp.evaluate().value<QColor>();
    EXPECT_NE(lit, idle) << lit.name().toStdString();
}

struct VolumeCommandCase {
    // Becomes the test's name suffix, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    const char* command;
    const char* refusal;  // empty: the volume is taken
    double volumeAfter;   // from 0.5
};

class OscVolumeCommands : public OscHandlers, public ::testing::WithParamInterface<VolumeCommandCase> {};

// A refusal names the level in decibels, as the sender wrote it, never the
// gain it was turned into; the kept volume is said in decibels too.
TEST_P(OscVolumeCommands, ARefusalSpeaksTheSendersDecibels) {
    Player().SetVolume(0.5);
    testing::internal::CaptureStderr();
    Send(GetParam().command);
    const std::string errors = testing::internal::GetCapturedStderr();
    const std::string refusal = GetParam().refusal;
    if (refusal.empty()) {
        EXPECT_EQ(errors.find("OSC volume refused"), std::string::npos) << errors;
    } else {
        // The kept level is the 0.5 set above: 20 * log10(0.5) = -6.0206 dB.
        EXPECT_NE(errors.find("OSC volume refused. " + refusal +
                              " cannot be set: the player plays up to 0 dB (full). The volume stays at -6.0206 dB."),
                  std::string::npos)
            << errors;
    }
    // These are the gains of the refused 5, 0.25 and 12 dB, for example 10^(5/20) = 1.77828; none
    // may leak into the message.
    for (const char* gain : {"1.77828", "1.02920", "3.98107"}) EXPECT_EQ(errors.find(gain), std::string::npos) << errors;
    EXPECT_NEAR(Player().GetVolume(), GetParam().volumeAfter, 1e-5);
}

// Steps start from 0.5: 3 dB up is 0.5 * 1.41254, 3 dB down 0.5 * 0.70795. Ninety down would reach
// about -96 dB and ends at the floor gain.
INSTANTIATE_TEST_SUITE_P(
    Commands, OscVolumeCommands,
    ::testing::Values(VolumeCommandCase{"FloatAboveFull", "/zarn/volume 5.0", "The volume 5 dB", 0.5},
                      VolumeCommandCase{"SmallStepAboveFull", "/zarn/volume 0.25", "The volume 0.25 dB", 0.5},
                      VolumeCommandCase{"IntegerAboveFull", "/zarn/volume 12", "The volume 12 dB", 0.5},
                      VolumeCommandCase{"SongVolumeAboveFull", "/zarn/song/1/volume 5.0", "The volume 5 dB", 0.5},
                      VolumeCommandCase{"BelowFull", "/zarn/volume -6", "", 0.501187},
                      VolumeCommandCase{"Full", "/zarn/volume 0", "", 1.0},
                      VolumeCommandCase{"StepUp", "/zarn/volumeup 3", "", 0.706268},
                      VolumeCommandCase{"StepDown", "/zarn/volumedown 3", "", 0.353973},
                      // Below -80 dB plays at -80 dB (gain 1e-4).
                      VolumeCommandCase{"BelowTheFloor", "/zarn/volume -95.0", "", 1e-4},
                      VolumeCommandCase{"FarBelowTheFloor", "/zarn/volume -200", "", 1e-4},
                      VolumeCommandCase{"StepBelowTheFloor", "/zarn/volumedown 90", "", 1e-4}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zarn::test
