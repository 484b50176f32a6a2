// The player base: its notifications, transport state, volume and fade
// slots, the cancelled caesura, and the reloads after edits.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Sources/notifications/callback_dispatcher.h"
#include "core/Sources/notifications/gui_dispatcher.h"
#include "core/Sources/notifications/names.h"
#include "gui_bus.h"
#include "gui_update_fixture.h"
#include "player_core/Sources/gui_update/gui_update.h"
#include "player_core/Sources/player/player.h"

namespace player_test {
namespace {

using Calls = std::vector<std::string>;

// A recording player with the process-wide GUI updater installed over it.
class PlayerBase : public ::testing::Test {
protected:
    // The updater takes a reference to the player, so the player must exist first. SetGuiUpdate
    // takes ownership, which is why the raw pointer is saved before the move; it is valid only
    // until the updater is replaced.
    void SetUp() override {
        auto update = std::make_unique<TestableGuiUpdate>(*player, source.Source(), [](std::uint32_t) {});
        gui = update.get();
        gui::SetGuiUpdate(std::move(update));
    }
    // The updater goes before the player it refers to.
    void TearDown() override {
        gui::SetGuiUpdate(nullptr);
        player.reset();
    }

    // The GUI shows this tick.
    void GuiAt(unsigned int tick) { gui->ResetAndSeekToTickIndex(tick); }

    // Drops playhead, marker and bar/beat events, so that position updates do not disturb the
    // expected lists of the remaining event types. Their relative order is kept.
    std::vector<int> Types(const std::vector<GuiEvent>& events) {
        std::vector<int> types;
        for (const GuiEvent& e : events) {
            if (e.type != kPlayhead && e.type != kMarker && e.type != kBarBeat) types.push_back(e.type);
        }
        return types;
    }

    // The player takes the show from song and writes to log, so both are declared before it and
    // outlive it.
    GuiBus bus;
    OpeningSong song;
    zarn::test::CallLog log;
    std::unique_ptr<zarn::test::RecordingPlayer> player = std::make_unique<zarn::test::RecordingPlayer>(song.show, log);
    ScriptedTickSource source;
    TestableGuiUpdate* gui = nullptr;
};

// The notification carries the cut's end tick as a pointer to an unsigned int. The call is already
// logged when Notify returns, so a local variable lives long enough.
TEST_F(PlayerBase, AnInternalCutJumpsOverTheCut) {
    unsigned int end = 7680;
    notify::callbackDispatcher.Notify(notify::names::internal_cut, &end);
    EXPECT_EQ(log.Calls(), Calls{"JumpOverCut 7680"});
}

// NextSong is called in both cases. Only when there is no next song does kNoNextSong follow, and
// it comes after kPlaybackStopped.
TEST_F(PlayerBase, StoppingAtTheEndOfASongTellsTheGuiAndGoesOn) {
    struct Case {
        const char* name;
        bool noNextSong;
        std::vector<int> events;
    };
    const Case cases[] = {
        {"a next song follows", false, {kPlaybackStopped}},
        {"the last song", true, {kPlaybackStopped, kNoNextSong}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        // The previous case left the updater paused. Without this, the check at the end of the
        // loop would pass even if the notification did not pause it.
        gui->Unpause();
        player->noNextSong = c.noNextSong;
        notify::callbackDispatcher.Notify(notify::names::stopped_at_end_of_song, nullptr);
        EXPECT_EQ(log.Calls(), Calls{"NextSong"});
        EXPECT_EQ(Types(bus.Drain()), c.events);
        EXPECT_TRUE(gui->GetIsPaused());
    }
}

// The player's handlers must be gone from the dispatcher once it is destroyed, or a later
// notification would run on a dead object. TearDown then repeats both resets, which do nothing the
// second time.
TEST_F(PlayerBase, TheCallbacksEndWithThePlayer) {
    gui::SetGuiUpdate(nullptr);
    player.reset();
    unsigned int end = 7680;
    notify::callbackDispatcher.Notify(notify::names::internal_cut, &end);
    notify::callbackDispatcher.Notify(notify::names::stopped_at_end_of_song, nullptr);
    EXPECT_TRUE(log.Calls().empty());
    EXPECT_TRUE(bus.Drain().empty());
}

// Playing and stopped are not opposites: a paused player is neither, and a faded one still counts
// as playing.
TEST_F(PlayerBase, ANewPlayerIsStoppedAndPlayingMeansPlayingOrFaded) {
    EXPECT_EQ(player->GetPlayerState(), PlayerState::Stopped);
    struct Case {
        PlayerState state;
        bool playing;
        bool stopped;
    };
    const Case cases[] = {{PlayerState::Stopped, false, true},
                          {PlayerState::Playing, true, false},
                          {PlayerState::Paused, false, false},
                          {PlayerState::Faded, true, false}};
    for (const Case& c : cases) {
        player->SetPlayerState(c.state);
        EXPECT_EQ(player->IsPlaying(), c.playing) << static_cast<int>(c.state);
        EXPECT_EQ(player->IsStopped(), c.stopped) << static_cast<int>(c.state);
    }
}

TEST_F(PlayerBase, TheBasePlayerNeitherFadesNorKeepsAVolume) {
    bool done = false;
    // The qualified Player:: calls bypass the recording player's overrides and reach the base
    // implementation. Both forms of fade must throw the same message.
    for (auto fade : {std::function<void()>([&] { player->Player::Fade([&] { done = true; }, 2.0f); }),
                      std::function<void()>([&] { player->Player::FadeTo([&] { done = true; }, 2.0f, 0.5f); })}) {
        try {
            fade();
            FAIL() << "the base fades";
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), "Fade not implemented in this player.");
        }
    }
    // A caller waiting for the completion will not get it from the base class; the exception is
    // the only signal.
    EXPECT_FALSE(done) << "the completion was called";
    // The base reports false and stores nothing, so both volumes still read 1.0 after a request
    // for 0.5.
    EXPECT_FALSE(player->Player::SetVolume(0.5, zarn_audio::VolumeType::Output));
    EXPECT_DOUBLE_EQ(player->GetVolume(), 1.0);
    EXPECT_DOUBLE_EQ(player->GetVolume(zarn_audio::VolumeType::Cue), 1.0);

    // The one-argument form is the output volume.
    player->SetVolume(0.25);
    // The trailing number in the log is the volume type: 1 for output here, and 0 for the cue
    // volume in the test of the operator's stop.
    EXPECT_EQ(log.Calls(), Calls{"SetVolume 0.250000 1"});
}

// A caesura is pending when it has been reached but not yet passed into its post state. Only that
// combination sets the cancelled flag; a cancel at other times has to leave it false.
TEST_F(PlayerBase, PausingCancelsACaesuraOnlyWhileOneIsPending) {
    struct Case {
        const char* name;
        bool reached;
        bool post;
        bool cancelled;
    };
    const Case cases[] = {
        {"nothing pending", false, false, false},
        {"held at the caesura", true, false, true},
        {"already stopped there", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cancelled flag stays with the player, so each case needs a new one.
        zarn::test::RecordingPlayer fresh(song.show, log);
        fresh.Flow().SetCaesuraState(c.reached, c.post);
        fresh.UserCancelCaesura();
        EXPECT_EQ(fresh.GetUserCanceledCaesura(), c.cancelled);
    }
}

// The caesura's tick comes from the flow control: the 4320 set here is the tick in the event the
// GUI receives.
TEST_F(PlayerBase, ThePlayerAnswersTheEngineFromItsFlowControl) {
    player->Flow().SetCaesuraState(true, false, 4320);
    EXPECT_TRUE(player->HasPendingCaesura());
    player->GUINotifyCaesura();
    EXPECT_EQ(bus.DrainOf(kCaesura), (std::vector<GuiEvent>{{kCaesura, 4320, ""}}));
}

// The cut includes its start and excludes its end, so 1919 and 3840 cause no seek. The re-seek
// function is given the cut's start, not the GUI's tick: 3000 also leads to 1920 - 480 = 1440, not
// to 2520.
TEST_F(PlayerBase, AddingACutMovesAPlayheadInsideItToItsStart) {
    struct Case {
        unsigned int guiTick;
        Calls calls;
    };
    // The cut [1920, 3840); the re-seek moves a tick one beat back.
    const Case cases[] = {{1919, {}}, {1920, {"Seek 1440"}}, {3000, {"Seek 1440"}}, {3839, {"Seek 1440"}}, {3840, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE("GUI at " + std::to_string(c.guiTick));
        log.Clear();
        GuiAt(c.guiTick);
        player->MovePlayheadOutOfCut(1920, 3840, [](unsigned int tick) { return tick - 480; });
        EXPECT_EQ(log.Calls(), c.calls);
    }
    // The last case left the GUI at 3840, outside the cut, where no seek is needed. A missing
    // function still throws, so it is refused regardless of the position.
    EXPECT_THROW(player->MovePlayheadOutOfCut(1920, 3840, nullptr), std::bad_function_call);
}

// Stopping comes first so that the change log is not replaced under running playback. The seek
// target is the GUI's tick passed through the given function: 3000 + 7 = 3007.
TEST_F(PlayerBase, ReloadingTheChangeLogStopsFirstThenRebuildsAndSeeksBack) {
    struct Case {
        const char* name;
        PlayerState state;
        Calls calls;
        std::vector<int> events;
    };
    // The player calls are the same in both cases. The difference is on the bus: only a player
    // that was playing reports a stop, and that event precedes the reload's kOkay.
    const Case cases[] = {
        {"playing", PlayerState::Playing,
         {"StopIfPlaying", "Halt", "NotifyNewChangeLog", "FullReset", "Seek 3007"},
         {kPlaybackStopped, kOkay}},
        {"paused", PlayerState::Paused,
         {"StopIfPlaying", "Halt", "NotifyNewChangeLog", "FullReset", "Seek 3007"},
         {kOkay}},
    };
    // The reload shows on the GUI bus, so its order against the stop is visible.
    player->Flow().onNotifyNewChangeLog = [] { notify::guiDispatcher.SendOkay(); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GuiAt(3000);
        gui->Unpause();
        player->SetPlayerState(c.state);
        // Cleared after the setup, so only the calls made by the reload are compared.
        log.Clear();
        player->LoadNewChangeLog([](unsigned int tick) { return tick + 7; });
        EXPECT_EQ(log.Calls(), c.calls);
        EXPECT_EQ(Types(bus.Drain()), c.events);
        EXPECT_EQ(gui->GetIsPaused(), c.state == PlayerState::Playing) << "the updater pauses with the stop";
        EXPECT_TRUE(player->GetChangeLogReloaded());
        EXPECT_FALSE(player->IsPlaying()) << "playback is not restarted";
    }
}

// The missing function must be noticed before the stop. If it were found only at the final seek,
// playback would already have halted and the change log been replaced.
TEST_F(PlayerBase, ReloadingWithoutAReseekChangesNothing) {
    player->SetPlayerState(PlayerState::Playing);
    EXPECT_THROW(player->LoadNewChangeLog(nullptr), std::bad_function_call);
    EXPECT_TRUE(log.Calls().empty());
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_FALSE(player->GetChangeLogReloaded());
}

// The stop comes first, then the volume is looked up at the tick the GUI shows. The 0.5 found for
// tick 2000 is applied as type 0, the cue volume.
TEST_F(PlayerBase, TheOperatorsStopShowsThePositionAndSetsTheCueVolume) {
    GuiAt(2000);
    gui->Unpause();
    player->SetPlayerState(PlayerState::Playing);
    player->Flow().volumeAtTick = 0.5;
    player->UserRequestedStop();
    EXPECT_EQ(log.Calls(), (Calls{"Stop", "VolumeAtTick 2000", "SetVolume 0.500000 0"}));
    EXPECT_TRUE(gui->GetIsPaused());
    ASSERT_TRUE(source.WaitForCalls(1)) << "the GUI was asked to show the position once";
    EXPECT_TRUE(player->IsStopped());
    const auto events = bus.Drain();
    ASSERT_FALSE(events.empty());
    // The stop event has to lead, ahead of whatever the position update sends.
    EXPECT_EQ(events.front().type, kPlaybackStopped);
}

// Changing the caller's buffer afterwards must not change the stored id. A null pointer is
// accepted and clears it to empty text.
TEST_F(PlayerBase, TheOutputDeviceIdIsACopyOfTheText) {
    EXPECT_EQ(player->GetOutputDeviceUid(), "");
    std::string id = "device-7";
    player->SetOutputDeviceUid(id.c_str());
    id[0] = 'X';
    EXPECT_EQ(player->GetOutputDeviceUid(), "device-7");
    player->SetOutputDeviceUid(nullptr);
    EXPECT_EQ(player->GetOutputDeviceUid(), "");
}

}  // namespace
}  // namespace player_test
