// Transport and state: what reaches the player, the GUI updater and the MIDI
// commands.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Sources/notifications/callback_dispatcher.h"
#include "core/Sources/notifications/names.h"
#include "facade_fixture.h"

namespace facade_test {
namespace {

// Drives the facade through its own calls and through MIDI notifications, then compares what the
// player was told as an ordered list of call texts. OpenDefault sets up the facade, and log
// collects the calls. The table tests clear the log before a row acts and compare the whole list
// afterwards, so an extra, missing or reordered call fails just like a wrong argument. Rows mostly
// share one facade, so state left by one row has to be reset before the next. The last tests go
// the other way and read state, position and song data back through the facade.
TEST_F(FacadeTest, MidiCommandsReachThePlayer) {
    OpenDefault();
    struct Case {
        const std::string* notification;
        Calls calls;
    };
    // The empty lists are claims too: those commands must cause no player call. Stop is the one
    // command here with follow-up calls: the volume is looked up at tick 0 and set again after the
    // player has stopped.
    const Case cases[] = {
        {&notify::names::midiCommandPlay, {"Play"}},
        {&notify::names::midiCommandPause, {"Pause false"}},
        {&notify::names::midiCommandStop, {"Stop", "VolumeAtTick 0", "SetVolume 1.000000 0"}},
        {&notify::names::midiCommandNextSong, {"NextSong"}},
        {&notify::names::midiCommandPreviousSong, {"PrevSong"}},
        {&notify::names::midiCommandNextMarker, {"SeekRight"}},
        {&notify::names::midiCommandPreviousMarker, {"SeekLeft"}},
        {&notify::names::midiCommandContinue, {"Continue"}},
        {&notify::names::midiCommandConductBeat, {}},
        {&notify::names::midiCommandContinuousMode, {}},
        {&notify::names::midiCommandNextPatch, {}},
        {&notify::names::midiCommandPreviousPatch, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(*c.notification);
        log.Clear();
        // The log is read as soon as Notify returns, so the test relies on the handlers running
        // inside this call.
        notify::callbackDispatcher.Notify(*c.notification, nullptr);
        EXPECT_EQ(log.Calls(), c.calls);
    }
}

TEST_F(FacadeTest, ShutdownRemovesTheMidiCommandsBeforeThePlayerStops) {
    OpenDefault();
    // A MIDI Play arriving while the player halts must not reach it.
    Player().onHalt = [] { notify::callbackDispatcher.Notify(notify::names::midiCommandPlay, nullptr); };
    // The hook fires from within Halt. If the commands were still registered at that point, "Play"
    // would show up in the list next to "Halt" and "Shutdown".
    facade->Shutdown();
    EXPECT_EQ(log.Calls(), (Calls{"Halt", "Shutdown"}));
    Player().onHalt = nullptr;
    // The log is not cleared in between, so finding the same two entries again shows that a Stop
    // sent after the shutdown adds nothing.
    notify::callbackDispatcher.Notify(notify::names::midiCommandStop, nullptr);
    EXPECT_EQ(log.Calls(), (Calls{"Halt", "Shutdown"}));
    EXPECT_TRUE(std::filesystem::exists(settings.file("midiTimeCodeSettings")));
}

TEST_F(FacadeTest, PrepareForExitStopsThePlayerAndTheGuiUpdater) {
    OpenDefault();
    // The generator is started first so that PrepareForExit runs with GUI updates under way.
    facade->Gui().StartUpdateGenerator();
    facade->PrepareForExit();
    EXPECT_EQ(log.Calls(), Calls{"PrepareForExit"});
}

TEST_F(FacadeTest, DestroyingTheFacadeEndsTheMidiCommandsAndSavesTheBindings) {
    OpenDefault();
    facade.reset();
    notify::callbackDispatcher.Notify(notify::names::midiCommandPlay, nullptr);
    // Nothing has cleared the log since OpenDefault, so an empty list also shows that destroying
    // the facade logs no player call by itself, unlike Shutdown, which logs "Halt" and "Shutdown".
    EXPECT_TRUE(log.Calls().empty());
    EXPECT_TRUE(std::filesystem::exists(settings.file("midiCommandSettings")));
}

TEST_F(FacadeTest, PauseWithAPendingCaesuraOnlyCancelsIt) {
    OpenDefault();
    struct Case {
        const char* name;
        bool caesuraPending;
        PlayerState state;
        Calls calls;
        bool cancelled;
        bool guiPaused;
    };
    // Only the first row has both conditions for cancelling: the caesura is still ahead and the
    // state is Playing. If either is missing, Pause goes to the player with its argument and the
    // GUI is paused as well.
    const Case cases[] = {
        {"pending, playing", true, PlayerState::Playing, {}, true, false},
        {"pending, faded", true, PlayerState::Faded, {"Pause true"}, false, true},
        {"reached and passed", false, PlayerState::Playing, {"Pause true"}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reopening gives each row a fresh start. The first row leaves the user-cancelled flag
        // set, and the second expects it to be false.
        facade.reset();
        Open();
        log.Clear();
        // The second argument is the opposite of pending: it is false while the caesura at 960 is
        // still ahead and true once it has been passed.
        Player().Flow().SetCaesuraState(true, !c.caesuraPending, 960);
        Player().SetPlayerState(c.state);
        // Starts from a known unpaused GUI, so a paused one afterwards can only come from the
        // Pause call.
        facade->Gui().Unpause();
        facade->Pause(true);
        EXPECT_EQ(log.Calls(), c.calls);
        EXPECT_EQ(Player().GetUserCanceledCaesura(), c.cancelled);
        EXPECT_EQ(facade->Gui().GetIsPaused(), c.guiPaused);
    }
}

TEST_F(FacadeTest, LoadSongAtTimePlaysAgainOnlyWhenItWasPlaying) {
    OpenDefault();
    struct Case {
        const char* name;
        PlayerState state;
        Calls calls;
        bool guiPaused;
    };
    // The order matters as much as the calls: stop, load, seek, and Play last, so that playback
    // starts at tick 960 of the new song. Faded counts as playing here, Paused does not. The GUI
    // ends up paused in exactly the rows that send Play.
    const Case cases[] = {
        {"playing", PlayerState::Playing, {"StopIfPlaying", "LoadSong 3", "Seek 960", "Play"}, true},
        {"faded", PlayerState::Faded, {"StopIfPlaying", "LoadSong 3", "Seek 960", "Play"}, true},
        {"stopped", PlayerState::Stopped, {"StopIfPlaying", "LoadSong 3", "Seek 960"}, false},
        {"paused", PlayerState::Paused, {"StopIfPlaying", "LoadSong 3", "Seek 960"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        Player().SetPlayerState(c.state);
        // The facade is shared by the rows. Without this, the pause left by "faded" would carry
        // over into "stopped", which expects none.
        facade->Gui().Unpause();
        facade->LoadSongAtTime("3", 960);
        EXPECT_EQ(log.Calls(), c.calls);
        EXPECT_EQ(facade->Gui().GetIsPaused(), c.guiPaused);
    }
}

// A jump says what it came to: done, no such bar, or refused on a machine
// that follows another (the bar exists, and nothing moves).
TEST_F(FacadeTest, SeekToBarSaysWhetherItJumpedAndWhyNot) {
    using Outcome = Interface::BarJump::Outcome;
    OpenDefault();
    // Bars are counted in the active song. Song 3 starts at tick 1920 and its bar 2 is at 3840, so
    // a bar is 1920 ticks. Bar 17 would be at 1920 + 16 * 1920 = 32640, far beyond the song's end
    // at 7680.
    Player().SetActiveSongNumber("3");
    struct Case {
        const char* typed;
        std::optional<bool> admit;  // none: no relay
        Outcome outcome;
        Calls calls;
    };
    // The last row fixes the precedence: a missing bar is reported as NoSuchBar even when the
    // relay would refuse, so Refused tells the caller that the bar exists.
    const Case cases[] = {
        {"17", std::nullopt, Outcome::NoSuchBar, {}},
        {"x", std::nullopt, Outcome::NoSuchBar, {}},
        {"2", std::nullopt, Outcome::Done, {"Seek 3840"}},
        // As typed: with spaces around it, zero-filled as the header shows it.
        {" 0002 ", std::nullopt, Outcome::Done, {"Seek 3840"}},
        {"2", true, Outcome::Done, {"Seek 3840"}},
        {"2", false, Outcome::Refused, {}},
        {"17", false, Outcome::NoSuchBar, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.typed + "\" admit " + (c.admit ? (*c.admit ? "yes" : "no") : "no relay"));
        log.Clear();
        facade->SetCommandRelay(c.admit ? std::make_shared<FixedRelay>(*c.admit) : nullptr);
        const Interface::BarJump jump = facade->SeekToBar(c.typed);
        EXPECT_EQ(jump.outcome, c.outcome);
        // The result converts to true for Done alone, so a caller that only tests it as a bool
        // cannot tell the two failures apart.
        EXPECT_EQ(static_cast<bool>(jump), c.outcome == Outcome::Done);
        EXPECT_EQ(log.Calls(), c.calls);
    }
    // The last row leaves a refusing relay in place, so it is taken off before the fixture is torn
    // down.
    facade->SetCommandRelay(nullptr);
}

TEST_F(FacadeTest, TransportCallsAreForwarded) {
    OpenDefault();
    struct Case {
        const char* name;
        std::function<void(Interface&)> call;
        Calls calls;
    };
    // SetVolume without a type reaches the player with type 1, while the typed overload passes its
    // own on. LoadNewChangeLog is a sequence rather than a plain forward: playback is stopped and
    // halted before the player hears of the new log, then everything is reset and the position
    // goes to 0.
    const Case cases[] = {
        {"Play", [](Interface& f) { f.Play(); }, {"Play"}},
        {"Continue", [](Interface& f) { f.Continue(); }, {"Continue"}},
        {"FlowControlExit", [](Interface& f) { f.FlowControlExit(); }, {"FlowControlExit"}},
        {"NextSong", [](Interface& f) { f.NextSong(); }, {"NextSong"}},
        {"PrevSong", [](Interface& f) { f.PrevSong(); }, {"PrevSong"}},
        {"Seek", [](Interface& f) { f.Seek(480); }, {"Seek 480"}},
        {"SeekRight", [](Interface& f) { f.SeekRight(); }, {"SeekRight"}},
        {"SeekLeft", [](Interface& f) { f.SeekLeft(); }, {"SeekLeft"}},
        {"SeekToNextMeasure", [](Interface& f) { f.SeekToNextMeasure(); }, {"SeekToNextMeasure"}},
        {"SeekToPreviousMeasure", [](Interface& f) { f.SeekToPreviousMeasure(); }, {"SeekToPreviousMeasure"}},
        {"Fade", [](Interface& f) { f.Fade([] {}, 3.0f); }, {"Fade 3.000000"}},
        {"FadeTo", [](Interface& f) { f.FadeTo([] {}, 1.0f, 0.5f); }, {"FadeTo 1.000000 0.500000"}},
        {"CancelFade", [](Interface& f) { f.CancelFade(); }, {"CancelFade now"}},
        {"SetVolume", [](Interface& f) { f.SetVolume(0.5); }, {"SetVolume 0.500000 1"}},
        {"SetVolume typed",
         [](Interface& f) { f.SetVolume(0.25, zarn_audio::VolumeType(0)); },
         {"SetVolume 0.250000 0"}},
        {"LoadNewChangeLog",
         [](Interface& f) { f.LoadNewChangeLog(); },
         {"StopIfPlaying", "Halt", "NotifyNewChangeLog", "FullReset", "Seek 0"}},
        {"SetAttacca", [](Interface& f) { f.SetAttacca("10", 2); }, {"SetAttaccaState 10 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        c.call(*facade);
        EXPECT_EQ(log.Calls(), c.calls);
    }
    // Reads back what the SetAttacca row stored. Song 3 was never set and answers 0.
    EXPECT_EQ(facade->GetAttacca("10"), 2);
    EXPECT_EQ(facade->GetAttacca("3"), 0);
}

TEST_F(FacadeTest, StateAndPositionComeFromThePlayer) {
    OpenDefault();
    struct Case {
        PlayerState state;
        bool stopped, playing, paused, faded;
    };
    // Exactly one flag is true per state, so Faded counts neither as playing nor as paused.
    const Case cases[] = {{PlayerState::Stopped, true, false, false, false},
                          {PlayerState::Playing, false, true, false, false},
                          {PlayerState::Paused, false, false, true, false},
                          {PlayerState::Faded, false, false, false, true}};
    for (const Case& c : cases) {
        Player().SetPlayerState(c.state);
        EXPECT_EQ(facade->GetState(), static_cast<unsigned char>(c.state));
        EXPECT_EQ(facade->GetIsStopped(), c.stopped);
        EXPECT_EQ(facade->IsStopped(), c.stopped);
        EXPECT_EQ(facade->GetIsPlaying(), c.playing);
        EXPECT_EQ(facade->GetIsPaused(), c.paused);
        EXPECT_EQ(facade->GetIsFaded(), c.faded);
    }
    Player().SetActiveSongNumber("10");
    EXPECT_EQ(facade->GetCurrentSongNumber(), "10");
    EXPECT_EQ(facade->GetCurrentStartTickIndex(), 1920u);
    // The position is set on the GUI updater, not by a Seek, and GetTickIndex has to follow it.
    facade->Gui().ResetAndSeekToTickIndex(1440);
    EXPECT_EQ(facade->GetTickIndex(), 1440u);
    facade->SetOutputDeviceUid("hw:1");
    EXPECT_EQ(facade->GetOutputDeviceUid(), "hw:1");
    facade->SetTempoScale(1.25);
    EXPECT_DOUBLE_EQ(Player().GetUserControls().GetTempoScale(), 1.25);
}

TEST_F(FacadeTest, SongQueriesAnswerFromTheShowData) {
    OpenDefault();
    EXPECT_TRUE(facade->SongExists("10"));
    EXPECT_FALSE(facade->SongExists("2"));
    EXPECT_EQ(facade->GetActualSongNumber("03"), "3");
    // The length equals the end tick, counted from tick 0. It is not the distance from the song's
    // start, which would be 7680 - 1920 = 5760.
    EXPECT_EQ(facade->GetSongLength("3"), 7680u);
    EXPECT_EQ(facade->GetSongStartTickIndex("3"), 1920u);
    EXPECT_EQ(facade->GetSongAudioStartTick("3"), 1920u);
    EXPECT_EQ(facade->GetSongAudioEndTick("3"), 7680u);
    // An unknown song number throws here, whereas SongExists just answers false, so callers with
    // unchecked input should ask that first.
    EXPECT_THROW(facade->GetSongLength("2"), std::out_of_range);
    Player().SetActiveSongNumber("3");
    // GetSongLog takes no number and follows the active song, which is why one is set first.
    EXPECT_EQ(facade->GetSongLog()->GetSongNumber(), "3");
}

}  // namespace
}  // namespace facade_test
