// The main window controller against the real MusicalMain, driven only by the
// names the window declares.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDate>
#include <QImage>
#include <QSignalSpy>
#include <QUrl>
#include <functional>

#include "musical_ui/controllers/Sources/export_manager.h"
#include "musical_ui/controllers/Sources/responsive_menu_controller.h"
#include "musical_ui/tests/main_window/main_window_fixture.h"

namespace zarn::test {
namespace {

using MainWindowContract = MainWindowFixture;

// The export name is built from the word Export, today's date as yyyy-MM-dd and the window title
// without its leading application name, so a change to either format has to be made here too.
TEST_F(MainWindowContract, TheDemoShowNamesTheWindowAndTheMenu) {
    // Set before Open(), so that the window comes up with the option already on;
    // showPerformanceEssentials below reads it back.
    product.performanceEssentialsEnabled = true;
    Open();
    EXPECT_EQ(Property("title").toString(), "Kestrun - Demo Show - Demo");
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    EXPECT_EQ(Menu()->property("baseExportName").toString(), "Export - " + today + " - Demo Show - Demo");
    EXPECT_EQ(Menu()->property("appName").toString(), "Kestrun");
    EXPECT_TRUE(Menu()->property("showAudioManager").toBool());
    EXPECT_TRUE(Menu()->property("oscEnabled").toBool());
    EXPECT_TRUE(Menu()->property("showPerformanceEssentials").toBool());
    EXPECT_EQ(Property("cornerLogoSource").toUrl(), QUrl("qrc:/images/kestrun"));
    EXPECT_TRUE(Property("showScore").toBool());
    EXPECT_FALSE(Property("showMixer").toBool());
    EXPECT_TRUE(Property("editingEnabled").toBool());
    EXPECT_TRUE(controller->IsEditingEnabled());
}

TEST_F(MainWindowContract, TheBannerShowsTheFirstSongBeforeAnythingPlays) {
    Open();
    // The banner's texts arrive as events on the GUI bus, so the queue is emptied before they are
    // read. Nothing has been played: the values come from loading alone, with the bar padded to
    // four digits.
    ASSERT_TRUE(DrainBus());
    EXPECT_TRUE(Property("songTitle").toString().contains("Overture")) << Property("songTitle").toString().toStdString();
    EXPECT_EQ(Property("key").toString(), "D Major");
    EXPECT_EQ(Property("measure").toString(), "0001");
}

// Both halves count: the image is hidden and its address is empty, so nothing is left pointing at
// a picture of another show.
TEST_F(MainWindowContract, WithoutAlbumArtworkTheImageIsHidden) {
    Open();
    EXPECT_FALSE(Property("showAlbumArtImage").toBool());
    EXPECT_TRUE(Property("albumArtImageUrl").toUrl().isEmpty());
}

TEST_F(MainWindowContract, TheShowsAlbumArtworkIsShownFromItsFile) {
    // The picture is looked up by this name in the show's folder, so it is written before Open()
    // and has to be a real JPEG that the image element can load.
    const QString artwork = QString::fromStdString(ShowFolder()) + "/AlbumArtwork.jpg";
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(artwork, "JPG"));
    Open();
    EXPECT_TRUE(Property("showAlbumArtImage").toBool());
    EXPECT_EQ(Property("albumArtImageUrl").toUrl(), QUrl::fromLocalFile(artwork));
}

// One event sent on the real GUI bus and the window properties it sets.
struct EventCase {
    // Also becomes the last part of the test's name, so it has to be unique in the list and made
    // of letters, digits and underscores only.
    const char* name;
    // Runs inside the test, once the window is open, and may send several events; their order is
    // kept.
    std::function<void()> send;
    // Window property names and the values they must hold after the last event. QVariant lets
    // texts, colours and flags share one list.
    std::vector<std::pair<const char*, QVariant>> expected;
};

// GoogleTest finds this by the argument's type, so it has to stay in the same namespace as
// EventCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const EventCase& c, std::ostream* out) { *out << c.name; }

class PlayerEventContract : public MainWindowFixture, public ::testing::WithParamInterface<EventCase> {};

// The first drain delivers what opening the window queued, so that none of it can overwrite the
// case's own values. The second delivers the case's events, and only then are the properties
// compared.
TEST_P(PlayerEventContract, TheEventReachesTheWindowByName) {
    Open();
    ASSERT_TRUE(DrainBus());
    GetParam().send();
    ASSERT_TRUE(DrainBus());
    for (const auto& [property, value] : GetParam().expected) {
        EXPECT_EQ(Property(property), value) << property;
    }
}

// A reference at namespace scope can be used in the lambdas below without a capture.
auto& bus = notify::guiDispatcher;

INSTANTIATE_TEST_SUITE_P(
    Events, PlayerEventContract,
    ::testing::Values(
        EventCase{"vamp",
                  [] { bus.SendStatusFlowControl("Vamp", 3); },
                  {{"flowControlLabel", "Vamp"},
                   {"flowControlValue", "3"},
                   {"flowControlBackgroundColor", QColor("#00BFFF")}}},
        EventCase{"clear_pickup_beat",
                  [] {
                      // The Repeat fills the label, value and colour first, so the empty texts
                      // afterwards prove that they were cleared and not just never set. The 5 sent
                      // with the clearing event must not show up as a value.
                      bus.SendStatusFlowControl("Repeat", 2);
                      bus.SendStatusFlowControl("ClearPickupBeat", 5);
                  },
                  {{"flowControlLabel", ""}, {"flowControlValue", ""}, {"flowControlBackgroundColor", QColor("#333")}}},
        EventCase{"bar_beat", [] { bus.SendBarBeat("0012|03"); }, {{"measure", "0012"}, {"beat", "03"}}},
        EventCase{"transposition", [] { bus.SendTransposition(-2); }, {{"transpose", "-2"}}},
        // Signed as the event list and the report write it.
        EventCase{"transposition_up", [] { bus.SendTransposition(2); }, {{"transpose", "+2"}}},
        EventCase{"trimmed_texts",
                  [] {
                      // The blanks stand before, after or on both sides of the texts, and the
                      // window must show none of them, while those inside "2 - Ballad" stay.
                      bus.SendKey("  D Major ");
                      bus.SendTempo("120.00 ");
                      bus.SendMeter(" 3/4");
                      bus.SendSongTitle(" 2 - Ballad ");
                  },
                  {{"key", "D Major"}, {"tempo", "120.00"}, {"meter", "3/4"}, {"songTitle", "2 - Ballad"}}},
        EventCase{"vamp_on", [] { bus.SendVampOn(); }, {{"highlightContinueButton", true}}},
        EventCase{"vamp_off",
                  [] {
                      // Turned on first, because a button that was never lit would pass the check
                      // as well.
                      bus.SendVampOn();
                      bus.SendVampOff();
                  },
                  {{"highlightContinueButton", false}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The player's output volume as the header's meter reads it, in whole dB.
struct HeaderVolumeCase {
    const char* name;
    // Linear amplitude, where 1.0 is full level. The decibels are 20 * log10(gain): 0.5 gives
    // -6.02, which the meter shows as -6 dB.
    double gain;
    const char* readout;
};

void PrintTo(const HeaderVolumeCase& c, std::ostream* out) { *out << c.name; }

class HeaderVolume : public MainWindowFixture, public ::testing::WithParamInterface<HeaderVolumeCase> {};

// Follows a level from the player over the bus to the window, and reads it twice: as the text
// drawn by the meter and as the number behind it. Despite its name, volumeLevelPercent holds the
// gain itself, so half level is 0.5 and not 50.
TEST_P(HeaderVolume, TheHeaderReadsThePlayersLevel) {
    Open();
    ASSERT_TRUE(DrainBus());
    ASSERT_TRUE(Player().SetVolume(GetParam().gain, zarn_audio::VolumeType::Output));
    ASSERT_TRUE(DrainBus());
    QObject* meter = Child("volumeIndicator");
    ASSERT_NE(meter, nullptr);
    // Searched below the meter and not in the whole window, so another item with the same object
    // name cannot be picked up.
    QObject* readout = meter->findChild<QObject*>(QStringLiteral("readout"));
    ASSERT_NE(readout, nullptr);
    EXPECT_EQ(readout->property("text").toString(), QString::fromUtf8(GetParam().readout));
    EXPECT_DOUBLE_EQ(Property("volumeLevelPercent").toDouble(), GetParam().gain);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, HeaderVolume,
    ::testing::Values(HeaderVolumeCase{"full", 1.0, "0 dB"}, HeaderVolumeCase{"half", 0.5, "-6 dB"},
                      // Below about -54 dB thousandths of gain no longer tell the dB apart.
                      HeaderVolumeCase{"minus_57_dB", 0.001412537545, "-57 dB"},
                      HeaderVolumeCase{"minus_70_dB", 0.0003162277660, "-70 dB"},
                      // The Audio Manager's lowest level, where silence is played and stored.
                      HeaderVolumeCase{"floor_minus_80_dB", 1e-4, "-80 dB"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowContract, MidiLearningIsUnpackedIntoTheControllersSignals) {
    Open();
    // The spies have to exist before the bus is drained, since they record only what is emitted
    // after they are made.
    QSignalSpy learned(controller.get(), &qt::MusicalMainController::MidiLearned);
    QSignalSpy unlearned(controller.get(), &qt::MusicalMainController::MidiUnlearned);
    // One integer carries three parts: 5 from bit 16 up, the MIDI status byte 0x9F in the middle
    // and the data byte 60 at the bottom. The controller splits the status byte further, into the
    // message type 0x90 and the channel 15, counted from 0, which makes four signal arguments. The
    // cancelled command is a plain number and passes through as it is.
    bus.SendLearnedMIDICommand((5 << 16) | (0x9F << 8) | 60);
    bus.SendMidiCommandCanceled(4);
    ASSERT_TRUE(DrainBus());
    ASSERT_EQ(learned.count(), 1);
    EXPECT_EQ(learned[0], (QVariantList{5, 0x90, 15, 60}));
    ASSERT_EQ(unlearned.count(), 1);
    EXPECT_EQ(unlearned[0][0].toInt(), 4);
}

TEST_F(MainWindowContract, AMidiNotificationLightsTheBannersMidiLamp) {
    Open();
    QObject* lamp = Child("midiNotice");
    ASSERT_NE(lamp, nullptr);
    // The colour at rest is read from the lamp and not written out here, so the test holds when
    // the palette changes.
    const QColor atRest = lamp->property("color").value<QColor>();
    bus.SendMidiNotification();
    ASSERT_TRUE(DrainBus());
    EXPECT_NE(lamp->property("color").value<QColor>(), atRest);
}

TEST_F(MainWindowContract, APlayerStateSignalSetsTheTransportButtons) {
    Open();
    QObject* pause = Child("pauseButton");
    QObject* fade = Child("fadeButton");
    ASSERT_NE(pause, nullptr);
    ASSERT_NE(fade, nullptr);
    Emit(window, "play");
    // The player's new state comes back to the window later than the click, hence the wait. The
    // fade button is then read without one, so both buttons have to change together.
    ASSERT_TRUE(WaitUntil([&] { return pause->property("enabled").toBool(); }));
    EXPECT_TRUE(fade->property("enabled").toBool());
    Emit(window, "stop");
    ASSERT_TRUE(WaitUntil([&] { return !pause->property("enabled").toBool(); }));
    EXPECT_FALSE(fade->property("enabled").toBool());
}

// Nothing is lit that cannot be pressed: a show just loaded (whose edit
// model asks for a pause) and an edit while stopped leave the player stopped.
TEST_F(MainWindowContract, AfterALoadThePauseButtonIsNeitherLitNorEnabled) {
    Open();
    // Lets the pause asked for during the load arrive first; checked earlier, the button could
    // look right only because the request was still queued.
    ASSERT_TRUE(DrainBus());
    QObject* pause = Child("pauseButton");
    ASSERT_NE(pause, nullptr);
    EXPECT_TRUE(Is(PlayerState::Stopped));
    EXPECT_FALSE(pause->property("enabled").toBool());
    EXPECT_FALSE(pause->property("toggled").toBool());
    // Asks the player directly, past the disabled button. The drain gives any answer time to reach
    // the window before the button is checked again.
    Player().Pause(false);
    ASSERT_TRUE(DrainBus());
    EXPECT_TRUE(Is(PlayerState::Stopped));
    EXPECT_FALSE(pause->property("toggled").toBool());
}

// The demo's change log names no customer: the report names the one the
// title shows.
TEST_F(MainWindowContract, TheReportNamesTheCustomerOfTheTitle) {
    Open();
    const QString pdf = QString::fromStdString(home.file("report.pdf"));
    Emit(window, "exportChangelogClicked", "QUrl", QUrl::fromLocalFile(pdf));
    ASSERT_NE(controller->GetExportManager(), nullptr);
    // The match is literal, including the blanks that pad the label, so a change to the report's
    // column layout breaks it.
    EXPECT_TRUE(controller->GetExportManager()->BuildHtml().contains(
        "<td class='k'>Customer Name     </td><td class='v'>Demo</td>"));
}

TEST_F(MainWindowContract, ASecondWiringAddsNoConnection) {
    Open();
    // Open() has already wired the window, so this call is the repeated one and has to leave the
    // existing connections single.
    controller->ConnectQmlSignals();
    Emit(window, "play");
    ASSERT_TRUE(Is(PlayerState::Playing));
    // A doubled row would pause and play again.
    Emit(window, "pause");
    EXPECT_TRUE(Is(PlayerState::Paused));

    // The signal is declared in QML and has no C++ member to point to, so the spy takes its
    // signature as text; the parameter type has to match.
    QSignalSpy results(window, SIGNAL(jumpToBarResult(bool)));
    Emit(window, "jumpToBar", "QString", QString("3"));
    // Answered inside the emission, once.
    ASSERT_EQ(results.count(), 1);
    EXPECT_TRUE(results[0][0].toBool());
}

// The demo's first vamp holds bars 3 and 4 (ticks 5760 to 9600).
TEST_F(MainWindowContract, ExitVampGlowsInTheVampAndContinueLeavesIt) {
    Open();
    // Starts one bar ahead of the vamp, so that it is entered by playing into it and not by a
    // jump.
    Emit(window, "jumpToBar", "QString", QString("2"));
    Emit(window, "play");
    // The engine moves only when stepped, and Process() lets the event loop carry the label to the
    // window. The bound of 200 rounds ends the loop if the vamp never shows, and the assertion
    // after it then reports the failure.
    for (int i = 0; i < 200 && Property("flowControlLabel").toString() != "Vamp"; ++i) {
        engine.Step(Player(), 4);
        Process(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(Property("flowControlLabel").toString(), "Vamp");
    EXPECT_EQ(Property("flowControlBackgroundColor").value<QColor>(), QColor("#00BFFF"));
    // The label and the button are set by separate events, so the glow may come a little after the
    // label.
    ASSERT_TRUE(WaitUntil([&] { return Property("highlightContinueButton").toBool(); }));
    Emit(window, "continueFlow");
    // Within one pass of the vamp (3840 ticks, 192 clocks): a vamp still
    // held would play it again.
    for (int i = 0; i < 50 && Property("highlightContinueButton").toBool(); ++i) {
        engine.Step(Player(), 4);
        Process(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(Property("highlightContinueButton").toBool());
}

TEST_F(MainWindowContract, FadeWhileNotPlayingDoesNothing) {
    Open();
    const unsigned char state = Player().GetState();
    QSignalSpy fading(window, SIGNAL(fading()));
    Emit(window, "fade", "int", 3000);
    // Four seconds is longer than the fade of 3000 ms: had one been started, it would have run out
    // by now and shown in the state, the signal or the song number.
    engine.Advance(std::chrono::seconds(4));
    Process(std::chrono::milliseconds(100));
    EXPECT_EQ(Player().GetState(), state);
    EXPECT_FALSE(Player().GetIsFaded());
    EXPECT_EQ(fading.count(), 0);
    EXPECT_EQ(Player().GetCurrentSongNumber(), "1");
}

TEST_F(MainWindowContract, AFadeEndsOnTheNextSongAfterItsTimeHasPassed) {
    Open();
    QSignalSpy fading(window, SIGNAL(fading()));
    Emit(window, "play");
    engine.Step(Player(), 10);
    Emit(window, "fade", "int", 3000);
    // The clock may be moved only once the fade is known to have begun; otherwise the times below
    // would be counted from the wrong moment.
    ASSERT_TRUE(WaitUntil([&] { return fading.count() == 1; }));
    // Brackets the end of the 3000 ms fade: at 2900 ms song 1 must still be current, and 200 ms
    // later, at 3100 ms, song 2 must follow.
    engine.Advance(std::chrono::milliseconds(2900));
    Process(std::chrono::milliseconds(100));
    EXPECT_EQ(Player().GetCurrentSongNumber(), "1");
    engine.Advance(std::chrono::milliseconds(200));
    ASSERT_TRUE(WaitUntil([&] { return Player().GetCurrentSongNumber() == "2"; }));
    EXPECT_FALSE(Player().GetIsFaded());
    // The gain has to be back at full, or the next song would start unheard.
    EXPECT_DOUBLE_EQ(Player().Engine().GetFadeGain(), 1.0);
}

// The last song has no next one to fade into: the fade ends it as Stop does,
// instead of leaving it to run on unheard with the transport lit as playing.
TEST_F(MainWindowContract, AFadeOnTheLastSongStopsIt) {
    Open();
    QObject* pause = Child("pauseButton");
    ASSERT_NE(pause, nullptr);
    // Twice, from song 1 to song 3, the demo's last.
    Emit(window, "nextSong");
    Emit(window, "nextSong");
    ASSERT_EQ(Player().GetCurrentSongNumber(), "3");
    Emit(window, "play");
    engine.Step(Player(), 10);
    // The button must be seen enabled first, so that its turning off at the end is a real change
    // caused by the fade.
    ASSERT_TRUE(WaitUntil([&] { return pause->property("enabled").toBool(); }));
    Emit(window, "fade", "int", 1000);
    engine.Advance(std::chrono::milliseconds(1100));
    ASSERT_TRUE(WaitUntil([&] { return Is(PlayerState::Stopped); }));
    EXPECT_EQ(Player().GetCurrentSongNumber(), "3");
    EXPECT_DOUBLE_EQ(Player().Engine().GetFadeGain(), 1.0);
    EXPECT_TRUE(WaitUntil([&] { return !pause->property("enabled").toBool(); }));
}

TEST_F(MainWindowContract, AnUnknownBarKeepsThePlayheadAndThePopupSaysSo) {
    Open();
    QSignalSpy results(window, SIGNAL(jumpToBarResult(bool)));
    controller->JumpToBarStartRequested();
    QObject* popup = Child("jumpToBarPopup");
    QObject* field = Child("barField");
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(field, nullptr);
    // The answer is shown in the popup's own field, so the popup has to be fully open before the
    // bar is sent.
    ASSERT_TRUE(WaitUntil([&] { return popup->property("opened").toBool(); }));
    const unsigned int tick = Player().GetTickIndex();
    Emit(window, "jumpToBar", "QString", QString("999"));
    ASSERT_EQ(results.count(), 1);
    EXPECT_FALSE(results[0][0].toBool());
    EXPECT_EQ(Player().GetTickIndex(), tick);
    EXPECT_TRUE(popup->property("visible").toBool());
    EXPECT_EQ(field->property("text").toString(), "Bar not found!");
    // The message is left selected, so the next key typed replaces it and no one has to delete it
    // first.
    EXPECT_EQ(field->property("selectedText").toString(), "Bar not found!");
}

TEST_F(MainWindowContract, AJumpByTicksWhilePlayingPausesSeeksAndPlays) {
    Open();
    // Start three beats into the song: the manual clock then holds the
    // playhead where the seek put it, so the jump's landing does not depend
    // on how fast a busy machine publishes the heard tick.
    const unsigned int first = Player().GetSongStartTickIndex("1");
    Player().Seek(first + 1440);
    Emit(window, "play");
    ASSERT_TRUE(Is(PlayerState::Playing));
    const unsigned int before = SettledTick();
    ASSERT_GE(before, first + 1440);
    // One beat back, as three beats are 1440 ticks. The playhead is at least 1440 ticks into the
    // song, so the target lies at least 960 past its start and the unsigned subtraction below
    // cannot wrap.
    controller->JumpPlayheadByTicks_(-480);
    // Playing again runs the first MIDI clock (20 ticks) at once.
    const auto target = before - 480;
    // Waits for the seek to show in the playhead; the two bounds after it then allow for the one
    // clock already played.
    EXPECT_TRUE(WaitUntil([&] { return Player().GetTickIndex() < before; }));
    EXPECT_GE(Player().GetTickIndex(), target);
    EXPECT_LE(Player().GetTickIndex(), target + 20);
    EXPECT_TRUE(Is(PlayerState::Playing));
}

// The sum is signed and kept inside the song: at 100 ticks past the song's
// start, a jump of -480 lands on the start, not near 2^32.
TEST_F(MainWindowContract, AJumpBackPastTheSongStartStopsAtTheStart) {
    Open();
    const unsigned int first = Player().GetSongStartTickIndex("1");
    Player().Seek(first + 100);
    ASSERT_EQ(Player().GetTickIndex(), first + 100);
    controller->JumpPlayheadByTicks_(-480);
    EXPECT_EQ(Player().GetTickIndex(), first);
    EXPECT_EQ(Player().GetCurrentSongNumber(), "1");
    // A jump made while stopped moves the playhead only and does not start the player.
    EXPECT_FALSE(Player().GetIsPlaying());
}

// A menu request and what it does to the player.
struct MenuCase {
    // The signal emitted on the menu object, and also the first part of the test's name.
    const char* menuSignal;
    // Sends play through the window before the menu's request, so that one signal can be tried
    // from both states.
    bool playFirst;
    PlayerState after;
};

class MenuContract : public MainWindowFixture, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(MenuContract, TheMenusRequestReachesThePlayer) {
    Open();
    if (GetParam().playFirst) Emit(window, "play");
    Emit(Menu(), GetParam().menuSignal);
    // The state is cast for the failure message, as an unsigned char would be printed as a
    // character and not as a number.
    EXPECT_TRUE(Is(GetParam().after)) << static_cast<int>(Player().GetState());
}

INSTANTIATE_TEST_SUITE_P(Requests, MenuContract,
                         ::testing::Values(MenuCase{"playPause", false, PlayerState::Playing},
                                           MenuCase{"playPause", true, PlayerState::Paused},
                                           MenuCase{"stop", true, PlayerState::Stopped}),
                         [](const auto& info) {
                             // The suffix keeps the two playPause cases apart; GoogleTest refuses
                             // two tests of the same name in one suite.
                             return std::string(info.param.menuSignal) + (info.param.playFirst ? "_playing" : "");
                         });

TEST_F(MainWindowContract, NextAndPreviousChangeSongs) {
    Open();
    Emit(window, "nextSong");
    EXPECT_EQ(Player().GetCurrentSongNumber(), "2");
    Emit(window, "nextSong");
    EXPECT_EQ(Player().GetCurrentSongNumber(), "3");
    Emit(window, "prevSong");
    EXPECT_EQ(Player().GetCurrentSongNumber(), "2");
}

// Compares positions with each other and not with fixed ticks: two bars forward and one back must
// land exactly where the first step did, whatever the length of a bar.
TEST_F(MainWindowContract, MenuSeeksMoveThePlayheadByBars) {
    Open();
    const unsigned int start = Player().GetTickIndex();
    Emit(Menu(), "nextBar");
    const unsigned int next = Player().GetTickIndex();
    EXPECT_GT(next, start);
    Emit(Menu(), "nextBar");
    Emit(Menu(), "previousBar");
    EXPECT_EQ(Player().GetTickIndex(), next);
}

TEST_F(MainWindowContract, UndoRedoStateReachesTheMenu) {
    Open();
    // The arguments stand for undo, redo, save and share, in that order. They alternate so that
    // two neighbours passed in the wrong order would show.
    controller->GetMenuController()->UpdateUndoRedoState(true, false, true, false);
    EXPECT_TRUE(Menu()->property("canUndo").toBool());
    EXPECT_FALSE(Menu()->property("canRedo").toBool());
    EXPECT_TRUE(Menu()->property("canSave").toBool());
    EXPECT_FALSE(Menu()->property("canShare").toBool());
}

TEST_F(MainWindowContract, TheMenusAboutOpensTheAboutPopup) {
    Open();
    QObject* popup = Child("aboutPopup");
    ASSERT_NE(popup, nullptr);
    Emit(Menu(), "aboutClicked");
    // An opening popup may report itself opened only once its transition is over, so this is
    // waited for and not read at once.
    EXPECT_TRUE(WaitUntil([&] { return popup->property("opened").toBool(); }));
}

TEST_F(MainWindowContract, SelectAllSelectsTheSongsAudioOnTheTimeline) {
    Open();
    Emit(Menu(), "selectAll");
    QObject* timeline = qvariant_cast<QObject*>(Property("timelineControl"));
    ASSERT_NE(timeline, nullptr);
    // The timeline counts in units of 25 ticks, so both ends are divided by 25. The division is
    // between whole numbers and drops the rest: tick 1440 would be unit 57.
    EXPECT_EQ(timeline->property("selectionStart").toInt(),
              static_cast<int>(Player().GetSongAudioStartTick("1") / 25));
    EXPECT_EQ(timeline->property("selectionEnd").toInt(), static_cast<int>(Player().GetSongAudioEndTick("1") / 25));
    EXPECT_TRUE(timeline->property("selectionActive").toBool());
}

TEST_F(MainWindowContract, ZoomRequestsScaleTheTimeline) {
    Open();
    QObject* timeline = qvariant_cast<QObject*>(Property("timelineControl"));
    ASSERT_NE(timeline, nullptr);
    const double scale = timeline->property("viewScale").toDouble();
    // The menu's zoom steps are animated.
    Emit(Menu(), "zoomIn");
    // Any growth above 0.5 ends the wait, so the test depends neither on the exact zoom step nor
    // on the length of the animation.
    EXPECT_TRUE(WaitUntil([&] { return timeline->property("viewScale").toDouble() > scale + 0.5; }));
    const double zoomedIn = timeline->property("viewScale").toDouble();
    Emit(Menu(), "zoomOut");
    EXPECT_TRUE(WaitUntil([&] { return timeline->property("viewScale").toDouble() < zoomedIn - 0.5; }));
}

TEST_F(MainWindowContract, AdminPermissionReachesTheWindow) {
    Open();
    // The permission has to reach both the window's property and the controller's own answer.
    // Granting it again afterwards shows that the lock can be undone without opening the window
    // anew.
    controller->SetAdminPermission(false);
    EXPECT_FALSE(Property("editingEnabled").toBool());
    EXPECT_FALSE(controller->IsEditingEnabled());
    controller->SetAdminPermission(true);
    EXPECT_TRUE(Property("editingEnabled").toBool());
}

}  // namespace
}  // namespace zarn::test
