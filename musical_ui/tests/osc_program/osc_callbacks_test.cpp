// The command callbacks on their own: what they ask of the main window, and
// commands that arrive while no show is loaded.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "musical_ui/controllers/Sources/zarn_osc_callbacks.h"
#include "musical_ui/tests/osc_program/built_show.h"
#include "tests/support/qt/qt_event_loop.h"
#include "tests/support/quick/qml_test_environment.h"

namespace zarn::test {
namespace {

// The time as a command gives it, and as the signal to the main window must carry it.
struct FadeCase {
    float seconds;
    float milliseconds;
};

class RemoteFade : public ::testing::TestWithParam<FadeCase> {};

TEST_P(RemoteFade, IsCappedAtTenSecondsAndGivenInMilliseconds) {
    EnsureGuiApplication();
    // Declared before the player so that its engine and folders outlive it.
    BuiltShow show;
    auto player = show.Player({"1"}, BuiltShow::Log({"1"}).Build());
    ZarnOscCallbacks callbacks(player, "My Show");
    QSignalSpy fades(&callbacks, &ZarnOscCallbacks::FadeRequested);
    QSignalSpy fadeTos(&callbacks, &ZarnOscCallbacks::FadeToRequested);
    // Of the two FadeOut calls, which differ in the show name's case and in the song, exactly one
    // may get through. Both pass the same time, so the check does not tell which one did. The
    // FadeTo call shows that empty show and song names are accepted.
    callbacks.FadeOut("my_show", "1", GetParam().seconds);
    callbacks.FadeTo("", "", GetParam().seconds, 0.25f, true);
    callbacks.FadeOut("My_Show", "", GetParam().seconds);
    ASSERT_EQ(fades.count(), 1);
    EXPECT_FLOAT_EQ(fades[0][0].toFloat(), GetParam().milliseconds);
    ASSERT_EQ(fadeTos.count(), 1);
    EXPECT_FLOAT_EQ(fadeTos[0][0].toFloat(), GetParam().milliseconds);
    // The target level is passed on unscaled, as the signal's second argument.
    EXPECT_FLOAT_EQ(fadeTos[0][1].toFloat(), 0.25f);
    player->Shutdown();
}

// 30 s is cut to 10000 ms and 10 s sits exactly on the limit. The cap works only upwards: -1 s
// goes out as -1000 ms.
INSTANTIATE_TEST_SUITE_P(Times, RemoteFade,
                         ::testing::Values(FadeCase{30.0f, 10000.0f}, FadeCase{2.5f, 2500.0f},
                                           FadeCase{10.0f, 10000.0f}, FadeCase{-1.0f, -1000.0f}));

// The null player stands for no loaded show. Reaching the end proves that no command dereferenced
// it, and the spy that none asked for queued events to be played.
TEST(OscCallbacksWithoutShow, CommandsDoNothingInsteadOfCrashing) {
    EnsureGuiApplication();
    ZarnOscCallbacks callbacks(nullptr, "");
    QSignalSpy requests(&callbacks, &ZarnOscCallbacks::RequestPlayQueudOscEvents);
    callbacks.Play("", "");
    callbacks.Play("", "3");
    callbacks.Stop("", "");
    callbacks.SetVolume(0.5f);
    callbacks.ChangeVolume("", "", 1.0f);
    callbacks.AdvanceEvent("", "", "1.vamp.1");
    callbacks.Pause("", "");
    EXPECT_EQ(requests.count(), 0);
}

}  // namespace
}  // namespace zarn::test
