// Construction and teardown of the program's player, and fades.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "engine/tests/engine/engine_rig.h"

namespace engine_test {
namespace {

std::size_t ThreadCount() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++count;
    return count;
}

TEST(EngineLifecycle, ThreeArgumentInstanceLoadsTheShowAndLeavesNoThread) {
    midi_test::InstalledLoopback loopback;
    ShowFolders folders(WithSongTwo(BeatLog()));
    // The first instance starts the process-wide services (timer thread, GUI bus).
    { zarn::Ke2AudioInterface warmUp(folders.Show(), folders.Data(), nullptr); }
    const std::size_t before = ThreadCount();
    {
        zarn::Ke2AudioInterface player(folders.Show(), folders.Data(), nullptr);
        player.ThrowIfThreadExceptions();
        EXPECT_EQ(player.GetCurrentSongNumber(), "1");
        EXPECT_EQ(player.GetCurrentStartTickIndex(), 1920U);
        EXPECT_EQ(player.GetOutputDeviceUid(), "loopback");
        EXPECT_EQ(player.GetSongNamesBySongNumber().size(), 2U);
        EXPECT_GT(ThreadCount(), before);
    }
    EXPECT_EQ(ThreadCount(), before);
}

TEST(EngineLifecycle, TransportAfterShutdownDoesNothing) {
    EngineRig rig(WithSongTwo(BeatLog()));
    rig.Player().Shutdown();
    rig.Player().Play();
    rig.Player().Seek(4800);
    rig.Player().Stop();
    EXPECT_TRUE(rig.Notes().empty());
    EXPECT_EQ(rig.Player().GetState(), static_cast<unsigned char>(PlayerState::Stopped));
}

TEST(EngineFade, FadeRampsToSilenceAndReportsOnce) {
    EngineRig rig(WithSongTwo(BeatLog()));
    rig.Player().Play();
    std::atomic<int> done{0};
    rig.Player().Fade([&] { ++done; }, 1.0f);
    rig.Step(25);  // half a second
    // The fader's thread follows the clock when it next runs: on a loaded
    // machine a moment later.
    WaitFor([&] { return rig.Engine().GetFadeGain() < 0.7; });
    const auto halfway = rig.Engine().GetFadeGain();
    EXPECT_GT(halfway, 0.3);
    EXPECT_LT(halfway, 0.7);
    rig.Step(30);
    WaitFor([&] { return done.load() != 0; });
    rig.Step(5);
    EXPECT_EQ(done.load(), 1);
    EXPECT_EQ(rig.Engine().GetFadeGain(), 0.0);
    EXPECT_EQ(rig.Engine().GetSinkGain(), 0.0f);
    EXPECT_EQ(rig.Player().GetState(), static_cast<unsigned char>(PlayerState::Faded));
}

TEST(EngineFade, FadeToThenCancelKeepsTheTarget) {
    EngineRig rig(WithSongTwo(BeatLog()));
    rig.Player().Play();
    std::atomic<int> done{0};
    rig.Player().FadeTo([&] { ++done; }, 0.5f, 0.3f);
    rig.Step(30);
    WaitFor([&] { return done.load() != 0; });
    rig.Player().CancelFade();
    EXPECT_EQ(done.load(), 1);
    EXPECT_NEAR(rig.Engine().GetFadeGain(), 0.3, 1e-6);
    EXPECT_NEAR(rig.Engine().GetSinkGain(), 0.3f, 1e-6);
    EXPECT_EQ(rig.Player().GetState(), static_cast<unsigned char>(PlayerState::Playing));
    // A fade's done may stop the player from the fader's thread.
    rig.Player().FadeTo([&] { rig.Player().Stop(); }, 0.0f, 0.0f);
    EXPECT_TRUE(rig.WaitState(PlayerState::Stopped, kPatience));
    EXPECT_EQ(rig.Engine().GetFadeGain(), 1.0);  // Stop sets gain 1
}

// Continue on a faded-out player brings the music back at the volume in
// force, at once, and it is heard: the synthesizer's gain follows and the
// notes after the Continue play at that gain.
TEST(EngineFade, ContinueAfterAFinishedFadeOutIsHeardAtTheVolumeInForce) {
    EngineRig rig(WithSongTwo(BeatLog()));
    rig.Player().SetVolume(0.8);
    rig.Player().Play();
    std::atomic<int> done{0};
    rig.Player().Fade([&] { ++done; }, 0.5f);
    rig.Step(30);
    WaitFor([&] { return done.load() != 0; });
    ASSERT_EQ(done.load(), 1);
    ASSERT_EQ(rig.Player().GetState(), static_cast<unsigned char>(PlayerState::Faded));
    ASSERT_EQ(rig.Engine().GetSinkGain(), 0.0f);

    rig.Player().Continue();
    EXPECT_EQ(rig.Player().GetState(), static_cast<unsigned char>(PlayerState::Playing));
    EXPECT_EQ(rig.Engine().GetFadeGain(), 1.0);
    EXPECT_NEAR(rig.Engine().GetSinkGain(), 0.8f, 1e-6);
    const auto gains = rig.Loopback().GainChanges();
    ASSERT_FALSE(gains.empty());
    EXPECT_NEAR(gains.back().gain, 0.8f, 1e-6);

    const std::size_t continuedAt = rig.BlockCount();
    rig.Step(50);
    EXPECT_GE(rig.StruckFrom(continuedAt).size(), 2U) << "the music goes on after the Continue";
    EXPECT_EQ(rig.Loopback().GainChanges().back().gain, gains.back().gain) << "and stays audible";
    // A later fade-out and Play resumes the same way.
    rig.Player().Fade([] {}, 0.0f);
    EXPECT_EQ(rig.Player().GetState(), static_cast<unsigned char>(PlayerState::Faded));
    rig.Player().Play();
    EXPECT_EQ(rig.Player().GetState(), static_cast<unsigned char>(PlayerState::Playing));
    EXPECT_NEAR(rig.Engine().GetSinkGain(), 0.8f, 1e-6);
}

// A fade's completion is handled later on another thread: by then the
// operator may have done something that makes the fade no longer the
// player's. Only a fade still current lets its completion act.
struct AfterTheFade {
    const char* name;
    std::function<void(zarn::Ke2AudioInterface&)> action;
    bool stillCurrent;
};

void PrintTo(const AfterTheFade& c, std::ostream* out) { *out << c.name; }

class FadeCompletion : public ::testing::TestWithParam<AfterTheFade> {};

TEST_P(FadeCompletion, ActsOnlyWhileItsFadeIsCurrent) {
    EngineRig rig(WithSongTwo(BeatLog()));
    rig.Player().Play();
    std::atomic<int> done{0};
    const std::uint64_t fade = rig.Player().Fade([&] { ++done; }, 0.2f);
    rig.Step(15);
    WaitFor([&] { return done.load() != 0; });
    ASSERT_EQ(done.load(), 1);
    ASSERT_EQ(rig.Player().GetState(), static_cast<unsigned char>(PlayerState::Faded));

    if (GetParam().action) GetParam().action(rig.Player());
    bool ran = false;
    EXPECT_EQ(rig.Player().WhileFadeIsCurrent(fade, [&] { ran = true; }), GetParam().stillCurrent);
    EXPECT_EQ(ran, GetParam().stillCurrent);
}

INSTANTIATE_TEST_SUITE_P(
    Transport, FadeCompletion,
    ::testing::Values(AfterTheFade{"NothingSince", nullptr, true},
                      AfterTheFade{"Pause", [](zarn::Ke2AudioInterface& p) { p.Pause(false); }, true},
                      AfterTheFade{"NewerFade", [](zarn::Ke2AudioInterface& p) { p.FadeTo([] {}, 1.0f, 0.5f); },
                                   false},
                      AfterTheFade{"Stop", [](zarn::Ke2AudioInterface& p) { p.Stop(); }, false},
                      AfterTheFade{"PlayBringsTheLevelBack", [](zarn::Ke2AudioInterface& p) { p.Play(); }, false},
                      AfterTheFade{"NextSong", [](zarn::Ke2AudioInterface& p) { p.NextSong(); }, false},
                      AfterTheFade{"Cancel", [](zarn::Ke2AudioInterface& p) { p.CancelFade(); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine_test
