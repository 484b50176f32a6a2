/*
 * Runs the player against a fake output that records each volume written and can hold a playback
 * at a chosen stage, with silence from memory as the sound. Playbacks and fades run beside the
 * test thread, so the tests wait for a recorded event before they ask for a fade or a stop, and
 * then compare the volumes written. Most effects repeat endlessly, which leaves a stop or the
 * player's destructor as their only end. The expected lists fix the step length, the shape of the
 * fades, and how requests that overlap or come early are settled.
 */
#include "sfx/Sources/cross_platform/sfx_player_impl.h"

#include <gtest/gtest.h>

#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sfx/Sources/cross_platform/sfx_exception.h"
#include "sfx/tests/sfx_player/sfx_test_kit.h"

namespace {

using zarn::audio::SfxException;
using zarn::audio::SfxPlayerImpl;
using zarn::audio::sfx::SfxDto;
using zarn::audio::test::FakeOutput;
using zarn::audio::test::MemoryReader;
using zarn::audio::test::WaitUntil;

// A frame is two channels of 16 bits, hence 4 bytes: 4410 frames make 17,640 bytes, or 0.1 s at
// 44100 Hz.
std::string Silence(int frames) { return std::string(static_cast<size_t>(frames) * 4, '\0'); }

class PlayerTest : public ::testing::Test {
protected:
    void SetUp() override { zarn::audio::test::EnsureApplication(); }

    std::unique_ptr<SfxPlayerImpl> MakePlayer(const SfxDto& record) {
        auto player = std::make_unique<SfxPlayerImpl>(record, playbackPool_, std::make_shared<QThreadPool>(), nullptr,
                                                      output_.Backend());
        // The player gets a bare pointer to the fixture's reader, which outlives the players that
        // the test bodies hold.
        player->SetFile(&reader_);
        // A direct connection runs the lambda on whichever thread emits, without an event loop;
        // that is why the counter is atomic.
        QObject::connect(player.get(), &SfxPlayerImpl::sfxFinished, player.get(),
                         [this](const QString& id) {
                             ++finished_;
                             lastFinished_ = id.toStdString();
                         },
                         Qt::DirectConnection);
        return player;
    }

    // Waits until the fake has recorded n volumes and no more arrive.
    std::vector<float> VolumesAfter(size_t n) {
        EXPECT_TRUE(WaitUntil([&] { return output_.Volumes().size() >= n; })) << output_.Volumes().size();
        return output_.Volumes();
    }

    // Without an end of its own, the 0.1 s sound cannot run out in the middle of a fade that takes
    // longer.
    static SfxDto::SfxDtoBuilder Endless() { return SfxDto::builder().eventId("sfx.007").repeats(-1); }

    FakeOutput output_;
    // Players of one test share this pool, while each is also given a second, fresh pool of its
    // own.
    std::shared_ptr<QThreadPool> playbackPool_ = std::make_shared<QThreadPool>();
    MemoryReader reader_{Silence(4410), 2, 44100};
    std::atomic<int> finished_{0};
    std::string lastFinished_;
};

void ExpectVolumes(const std::vector<float>& got, const std::vector<float>& want) {
    // The size check ends the helper on a mismatch, which keeps the loop from reading past the
    // shorter list.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-6) << i;
}

// 300 ms make ten steps of 30 ms, each multiplying the volume by the tenth root of 0.5, about
// 0.933. With the starting 1.0 that gives eleven writes.
TEST_F(PlayerTest, FadeToStepsGeometricallyEvery30Ms) {
    auto player = MakePlayer(Endless().build());
    player->Play(0);
    ASSERT_TRUE(WaitUntil([&] { return output_.SinksStarted() == 1; }));
    player->FadeTo(0.5f, 300);
    const auto volumes = VolumesAfter(11);
    std::vector<float> want{1.0f};
    for (const float v : {0.933033f, 0.870551f, 0.812252f, 0.757858f, 0.707107f, 0.659754f, 0.615572f, 0.574349f,
                          0.535887f, 0.5f}) {
        want.push_back(v);
    }
    ExpectVolumes(volumes, want);
    // The effect is endless, so a stop has to end it before the test can wait for Done.
    player->Stop(true);
    ASSERT_TRUE(WaitUntil([&] { return player->Done(); }));
}

TEST_F(PlayerTest, FadeShorterThanOneStepChangesNothingAndFadeToZeroEndsAbove) {
    auto player = MakePlayer(Endless().build());
    player->Play(0);
    ASSERT_TRUE(WaitUntil([&] { return output_.SinksStarted() == 1; }));
    player->FadeTo(0.5f, 20);
    // Three steps lead from 1 to 0. Multiplying can never reach 0, so the fade aims at 0.0001
    // instead, and that is its last write.
    player->FadeTo(0.0f, 90);
    const auto volumes = VolumesAfter(4);
    EXPECT_EQ(volumes.front(), 1.0f);
    EXPECT_EQ(volumes.size(), 4u);  // start, then three steps; the short fade wrote nothing
    EXPECT_FLOAT_EQ(volumes.back(), 0.0001f);
    EXPECT_FALSE(player->Done());  // a fade to 0 keeps playing
    player->Stop(true);
    ASSERT_TRUE(WaitUntil([&] { return player->Done(); }));
}

TEST_F(PlayerTest, FadeInStartsSilentOnlyWhenItHasSteps) {
    const struct {
        uint16_t fadeIn;
        float first;
        float last;
        // 300 ms give a silent start and ten steps up to 0.8, eleven writes in all. With 20 ms
        // there is no whole step, so starting at 0 would leave the effect silent; it starts at 0.8
        // with a single write.
        size_t writes;
    } cases[] = {{300, 0.0f, 0.8f, 11}, {20, 0.8f, 0.8f, 1}, {0, 0.8f, 0.8f, 1}};
    for (const auto& c : cases) {
        // Each case has its own fake, so its volumes start from an empty list. It is declared
        // before the player and so is destroyed after it.
        FakeOutput output;
        SfxPlayerImpl player(Endless().volume(0.8f).fadeIn(c.fadeIn).build(), playbackPool_,
                             std::make_shared<QThreadPool>(), nullptr, output.Backend());
        player.SetFile(&reader_);
        player.Play(0);
        ASSERT_TRUE(WaitUntil([&] { return output.Volumes().size() >= c.writes; })) << c.fadeIn;
        const auto volumes = output.Volumes();
        EXPECT_EQ(volumes.size(), c.writes) << c.fadeIn;
        EXPECT_EQ(volumes.front(), c.first) << c.fadeIn;
        EXPECT_NEAR(volumes.back(), c.last, 1e-6) << c.fadeIn;
    }  // the destructor stops the endless playback and waits for it
}

TEST_F(PlayerTest, UrgentStopEndsAtOnceWithOneFinish) {
    auto player = MakePlayer(Endless().fadeOut(3000).build());
    player->Play(0);
    ASSERT_TRUE(WaitUntil([&] { return output_.SinksStarted() == 1; }));
    // The urgent stop passes over the record's fade-out of 3000 ms: the last volume is a cut to 0,
    // and one finish is signalled.
    player->Stop(true);
    ASSERT_TRUE(WaitUntil([&] { return player->Done(); }));
    EXPECT_EQ(finished_.load(), 1);
    EXPECT_EQ(lastFinished_, "sfx.007");
    EXPECT_EQ(output_.Volumes().back(), 0.0f);
}

TEST_F(PlayerTest, FadedStopFadesOutAndFinishesTwice) {
    auto player = MakePlayer(Endless().fadeOut(300).build());
    player->Play(0);
    ASSERT_TRUE(WaitUntil([&] { return output_.SinksStarted() == 1; }));
    // The fade-out writes ten steps after the starting 1.0 and ends at 0.0001, with no cut to 0
    // behind it. Here a single playback signals its finish twice, so a listener cannot take the
    // number of signals for the number of playbacks.
    player->Stop();
    ASSERT_TRUE(WaitUntil([&] { return player->Done(); }));
    const auto volumes = output_.Volumes();
    ASSERT_EQ(volumes.size(), 11u);
    EXPECT_FLOAT_EQ(volumes.back(), 0.0001f);
    EXPECT_EQ(finished_.load(), 2);
}

// A fade asked for while another runs takes over from the volume reached;
// it never silences the effect on the way. A level change during a fade-out
// leaves the fade-out to end the effect.
TEST_F(PlayerTest, AFadeDuringAFadeGoesOnFromWhereTheFirstWas) {
    const struct {
        const char* name;
        bool stopFirst;     // the first fade is the fade-out of a stop
        bool stopSecond;    // the second request is a stop
        bool ends;          // the playback ends by itself
        float last;         // the last volume written
    } cases[] = {
        {"level change during the fade-in", false, false, false, 0.5f},
        {"stop during the fade-in", false, true, true, 0.0001f},
        {"level change during the fade-out", true, false, true, 0.0001f},
    };
    for (const auto& c : cases) {
        FakeOutput output;
        // The fade-in has twenty steps and the fade-out ten, which leaves room to break into
        // either of them.
        SfxPlayerImpl player(Endless().volume(0.8f).fadeIn(600).fadeOut(300).build(), playbackPool_,
                             std::make_shared<QThreadPool>(), nullptr, output.Backend());
        player.SetFile(&reader_);
        player.Play(0);
        // Four writes are the silent start and three steps, so the fade-in still has most of its
        // way to go.
        ASSERT_TRUE(WaitUntil([&] { return output.Volumes().size() >= 4; })) << c.name;
        if (c.stopFirst) {
            player.Stop();
            // Four writes more than the first wait asked for: the second request is meant to land
            // inside the ten steps of the fade-out.
            ASSERT_TRUE(WaitUntil([&] { return output.Volumes().size() >= 8; })) << c.name;
        }
        if (c.stopSecond) {
            player.Stop();
        } else {
            player.FadeTo(0.5f, 150);
        }
        if (c.ends) {
            ASSERT_TRUE(WaitUntil([&] { return player.Done(); })) << c.name;
        } else {
            ASSERT_TRUE(WaitUntil([&] {
                // At least four volumes were recorded by now, so back() has something to read.
                const auto volumes = output.Volumes();
                return std::fabs(volumes.back() - c.last) < 1e-6f;
            })) << c.name;
            EXPECT_FALSE(player.Done()) << c.name;
        }
        const auto volumes = output.Volumes();
        EXPECT_NEAR(volumes.back(), c.last, 1e-6) << c.name << ::testing::PrintToString(volumes);
        // Only the start of the fade-in is silent: no cut to 0 on the way.
        for (size_t i = 1; i < volumes.size(); ++i) EXPECT_GT(volumes[i], 0.0f) << c.name << " write " << i;
    }  // the destructor stops what still plays
}

// What is asked for before the playback runs (held before its sink exists)
// or between its first volume and its start fade is carried out from the
// level the playback starts at, in place of the record's fade-in.
TEST_F(PlayerTest, WhatIsAskedForBeforeThePlaybackRunsIsCarriedOut) {
    using Stage = FakeOutput::Stage;
    // A fade of 60 ms has two steps: from 1.0 to 0.5 it passes 0.707107, the root of 0.5. From a
    // silent start it counts from 0.0001, so the middle step is the root of 0.00005, or
    // 0.00707107. The 90 ms fade-out has three steps, each multiplying by 0.0464159; begun at
    // silence, it stays there for all three.
    const struct {
        const char* name;
        Stage held;
        uint16_t fadeIn;
        std::function<void(SfxPlayerImpl&)> ask;
        std::vector<float> volumes;  // from the first volume to the last step of what was asked
        bool ends;
    } cases[] = {
        {"fade before the playback runs", Stage::MakingSink, 0, [](SfxPlayerImpl& p) { p.FadeTo(0.5f, 60); },
         {1.0f, 0.707107f, 0.5f}, false},
        {"fade before the playback runs, record fading in", Stage::MakingSink, 300,
         [](SfxPlayerImpl& p) { p.FadeTo(0.5f, 60); }, {0.0f, 0.00707107f, 0.5f}, false},
        {"fade between the first volume and the start fade", Stage::FirstVolume, 300,
         [](SfxPlayerImpl& p) { p.FadeTo(0.5f, 60); }, {0.0f, 0.00707107f, 0.5f}, false},
        {"the later of two early fades", Stage::MakingSink, 0,
         [](SfxPlayerImpl& p) {
             // Only the later request counts: no step towards 0.2 shows among the volumes.
             p.FadeTo(0.2f, 60);
             p.FadeTo(0.5f, 60);
         },
         {1.0f, 0.707107f, 0.5f}, false},
        {"early level change too short to step", Stage::MakingSink, 300,
         [](SfxPlayerImpl& p) { p.FadeTo(0.5f, 0); }, {0.0f, 0.5f}, false},
        {"stop before the playback runs", Stage::MakingSink, 0, [](SfxPlayerImpl& p) { p.Stop(); },
         {1.0f, 0.0464159f, 0.00215443f, 0.0001f}, true},
        {"stop between the first volume and the start fade", Stage::FirstVolume, 300,
         [](SfxPlayerImpl& p) { p.Stop(); }, {0.0f, 0.0f, 0.0f, 0.0f}, true},
        {"level change after an early stop", Stage::MakingSink, 0,
         [](SfxPlayerImpl& p) {
             // The stop wins over the level change that follows it, so the volumes are those of
             // the fade-out alone and the playback ends.
             p.Stop();
             p.FadeTo(0.5f, 60);
         },
         {1.0f, 0.0464159f, 0.00215443f, 0.0001f}, true},
        {"urgent stop before the playback runs", Stage::MakingSink, 0, [](SfxPlayerImpl& p) { p.Stop(true); },
         {1.0f}, true},
    };
    for (const auto& c : cases) {
        FakeOutput output;
        SfxPlayerImpl player(Endless().fadeIn(c.fadeIn).fadeOut(90).build(), playbackPool_,
                             std::make_shared<QThreadPool>(), nullptr, output.Backend());
        player.SetFile(&reader_);
        // The hold has to be in place before Play, or the playback could run past the stage before
        // the request is made.
        output.Hold(c.held);
        player.Play(0);
        const bool held = WaitUntil([&] { return output.HeldAt(c.held) == 1; });
        // The request is made while the playback stands at the stage, so the order of the two does
        // not depend on thread timing.
        if (held) c.ask(player);
        // Released even when the wait failed; a playback still held could keep WaitUntilDone from
        // returning.
        output.Release(c.held);
        // If the stage was never seen, the second wait is skipped and the case counts as not
        // reached.
        const bool reached = held && WaitUntil([&] {
            return c.ends ? player.Done() : output.SinksStarted() == 1 && output.Volumes().size() >= c.volumes.size();
        });
        // An endless effect that did not end by itself has to be stopped here, or WaitUntilDone
        // would have nothing to wait for but an end that never comes.
        if (!c.ends || !reached) player.Stop(true);
        player.WaitUntilDone();
        // Read after the playback is done, so no further write can change the list.
        const auto volumes = output.Volumes();
        const std::string seen = std::string(c.name) + ": " + ::testing::PrintToString(volumes);
        if (!reached) {
            ADD_FAILURE() << (c.ends ? "did not end; " : "did not reach the asked-for level; ") << seen;
            // The failure is already recorded; comparing the volumes as well would report the same
            // case twice.
            continue;
        }
        // What follows the asked-for steps can only be the urgent stop's cut to 0.
        std::vector<float> want = c.volumes;
        if (!c.ends && volumes.size() > want.size()) want.resize(volumes.size(), 0.0f);
        // The lengths are compared first because this form of std::equal reads as many elements of
        // want as volumes has.
        const bool same = volumes.size() == want.size() &&
                          std::equal(volumes.begin(), volumes.end(), want.begin(),
                                     [](float got, float wanted) { return std::fabs(got - wanted) < 1e-6f; });
        EXPECT_TRUE(same) << seen << " instead of " << ::testing::PrintToString(want);
    }
}

// A second playback's fade-in is its own: the first keeps the level the
// operator faded it to.
TEST_F(PlayerTest, ANewPlaybacksFadeInLeavesARunningOneWhereItWasFaded) {
    auto player = MakePlayer(Endless().fadeIn(300).build());
    player->Play(0);
    // Eleven writes mean that the fade-in is complete, so the level change starts from full volume
    // and adds exactly two steps.
    ASSERT_TRUE(WaitUntil([&] {
        const auto sinks = output_.VolumesBySink();
        return output_.SinksStarted() == 1 && sinks.size() == 1 && sinks[0].size() == 11;
    }));
    player->FadeTo(0.5f, 60);
    ASSERT_TRUE(WaitUntil([&] { return output_.VolumesBySink()[0].size() == 13; }));
    player->Play(0);
    ASSERT_TRUE(WaitUntil([&] {
        const auto sinks = output_.VolumesBySink();
        // The wait covers the second playback's whole fade-in, which gives any stray write to the
        // first sink time to show.
        return output_.SinksStarted() == 2 && sinks.size() == 2 && sinks[1].size() == 11;
    }));
    player->Stop(true);
    player->WaitUntilDone();
    const auto first = output_.VolumesBySink()[0];
    ASSERT_GE(first.size(), 13u);
    // Index 12 is the thirteenth write, the last step of the change to 0.5. Whatever follows it
    // may only be the stop's cut to 0; a step of the second fade-in would fail the loop below.
    EXPECT_NEAR(first[12], 0.5f, 1e-6);
    for (size_t i = 13; i < first.size(); ++i) EXPECT_EQ(first[i], 0.0f) << ::testing::PrintToString(first);
}

TEST_F(PlayerTest, StopWithShortFadeOutEndsAtOnce) {
    auto player = MakePlayer(Endless().fadeOut(20).build());
    player->Play(0);
    ASSERT_TRUE(WaitUntil([&] { return output_.SinksStarted() == 1; }));
    // A fade-out of 20 ms has no whole step, so the playback ends with the starting volume as its
    // only write.
    player->Stop();
    ASSERT_TRUE(WaitUntil([&] { return player->Done(); }));
    EXPECT_EQ(output_.Volumes().size(), 1u);
}

TEST_F(PlayerTest, DoneOnlyWhenEveryPlaybackHasEnded) {
    // Set before Play, so that each playback waits at its end until the test releases it.
    output_.HoldAtEnd(true);
    auto player = MakePlayer(SfxDto::builder().eventId("sfx.001").build());
    player->Play(0);
    player->Play(0);
    ASSERT_TRUE(WaitUntil([&] { return output_.SinksAtEnd() == 2; }));
    EXPECT_FALSE(player->Done());
    output_.ReleaseOne();
    ASSERT_TRUE(WaitUntil([&] { return finished_.load() == 1; }));
    // One finish has been signalled, but the second playback is still held: Done speaks for the
    // player as a whole, not for the latest playback.
    EXPECT_FALSE(player->Done());
    output_.ReleaseOne();
    player->WaitUntilDone();
    EXPECT_TRUE(player->Done());
    EXPECT_EQ(finished_.load(), 2);
}

TEST_F(PlayerTest, FadesRunWhenPlaybacksFillThePool) {
    // The two endless playbacks take both threads. A fade-out queued in the same pool would wait
    // for a playback to end, while the playbacks end only through that fade-out.
    playbackPool_->setMaxThreadCount(2);
    auto player = MakePlayer(Endless().fadeOut(90).build());
    player->Play(0);
    player->Play(0);
    ASSERT_TRUE(WaitUntil([&] { return output_.SinksStarted() == 2; }));
    player->Stop();
    ASSERT_TRUE(WaitUntil([&] { return player->Done(); }, std::chrono::seconds(5)));
}

TEST_F(PlayerTest, DestructorStopsAndWaitsForEndlessPlaybacks) {
    for (int i = 0; i < 3; ++i) {
        auto player = MakePlayer(Endless().fadeIn(300).build());
        for (int p = 0; p < 3; ++p) player->Play(0);
        // Comes straight after the three Play calls, when a playback may be queued, starting or
        // already fading in; the destructor has to deal with each of these.
        player.reset();  // must neither hang nor leave tasks using a freed player
    }
    SUCCEED();
}

TEST_F(PlayerTest, PlayFromAFractionStartsInsideTheFirstPass) {
    // The fake pulls at once, so the start shows as the remaining bytes read.
    const struct {
        double fraction;
        double progressAtFirstBlock;
    } cases[] = {{0.0, 0.0}, {0.5, 0.5}, {0.995, 0.0}};
    for (const auto& c : cases) {
        FakeOutput output;
        SfxPlayerImpl player(SfxDto::builder().build(), playbackPool_, std::make_shared<QThreadPool>(), nullptr,
                             output.Backend());
        MemoryReader reader(Silence(44100 * 4), 2, 44100);
        player.SetFile(&reader);
        std::vector<double> progress;
        // The direct connection may add values from another thread, so the test takes the same
        // lock before it reads them.
        std::mutex mutex;
        QObject::connect(&player, &SfxPlayerImpl::progress, &player,
                         [&](double value) {
                             std::lock_guard lock(mutex);
                             progress.push_back(value);
                         },
                         Qt::DirectConnection);
        player.Play(c.fraction);
        player.WaitUntilDone();
        std::lock_guard lock(mutex);
        ASSERT_FALSE(progress.empty());
        // One block is 4,096 bytes of 705,600: the first report is just past the start.
        EXPECT_NEAR(progress.front(), c.progressAtFirstBlock, 0.01) << c.fraction;
        EXPECT_DOUBLE_EQ(progress.back(), 1.0);
    }
}

TEST_F(PlayerTest, RecordSettersAndOutputCheck) {
    auto player = MakePlayer(SfxDto::builder().name("door").build());
    EXPECT_FLOAT_EQ(player->GetDuration(), 0.1f);
    // The builder was given only a name; the path is there once SetFile has handed over the
    // reader.
    EXPECT_EQ(player->SfxData().effectPath(), "memory.sfx");
    player->SetVolume(0.2f);
    EXPECT_FLOAT_EQ(player->Volume(), 0.2f);
    player->ReplaceSfxData(SfxDto::builder().name("bell").eventId("sfx.010").pan(0.1f).repeats(2).build());
    EXPECT_EQ(player->SfxData().name(), "bell");
    EXPECT_EQ(player->SfxData().eventId(), "sfx.010");
    // The record compared has no event id while the player's has one, so the id does not count
    // towards being the same effect.
    EXPECT_TRUE(player->PlaysSameSfx(SfxDto::builder().name("bell").pan(0.1f).repeats(2).build()));

    EXPECT_NO_THROW(player->SetOutputDevice(L"any"));
    // The same call passed a moment ago, so the missing output alone accounts for the exception.
    output_.hasOutput = false;
    try {
        player->SetOutputDevice(L"any");
        ADD_FAILURE() << "no exception";
    } catch (const SfxException& error) {
        EXPECT_STREQ(error.what(), "No audio devices found");
    }
}

}  // namespace
