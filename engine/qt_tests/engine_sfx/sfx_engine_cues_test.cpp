// The engine's cues played through the sound-effect library on the fake
// output: the program's facade makes the cues (the process's player
// controller, an ambient manager); the engine steps on the manual clock and
// the Qt event loop runs the queued calls. The controller lives until the
// process ends, so each test runs in a process of its own (as ctest runs
// them). Song "1": 20 ms a MIDI clock, MIDI start 1920; the rig's first
// clock, which plays the first buffer, comes a clock after Play, so tick t is
// heard (t - 1900) ms after Play, and its cues go then.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>
#include <QString>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/tests/engine/engine_rig.h"
#include "midi/Sources/platform/clock.h"
#include "engine/tests/engine_sfx/sfx_cue_support.h"
#include "sfx/Sources/cross_platform/sfx_player_connection_mediator.h"
#include "sfx/Sources/cross_platform/sfx_player_controller_impl.h"
#include "tests/support/audio/audio_fixtures.h"
#include "tests/support/qt/qt_event_loop.h"
#include "tests/support/sfx/fake_output.h"
#include "tests/support/sfx/stock_manifest.h"

namespace engine_test {
namespace {

using zarn::audio::test::FakeOutput;

FakeOutput& Output() {
    // Outlives every player, which may still end after a test's last line.
    static FakeOutput* const output = new FakeOutput();
    return *output;
}

CL::SfxProperties A() { return zarn::test::SfxProps("A"); }
CL::SfxProperties B() { return zarn::test::SfxProps("B"); }

class SfxEngineCuesTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int testsInProcess = 0;
        if (++testsInProcess > 1) GTEST_SKIP() << "the controller lives until the process ends: run one test per process";
        zarn::test::EnsureApplication();
        zarn::test::StockManifest manifest;
        manifest.Sfx("A", "Alarm", "a.sfx").Ambient("B", "Breeze", "b.sfx");
        data_ = std::make_unique<zarn::test::SfxDataScope>(manifest);
        // Two seconds of tone: long enough to be stopped while playing.
        const std::string ogg =
            zarn::test::audio::EncodeOggVorbis(zarn::test::audio::Sine(2, 44100, 88200), 2, 44100);
        for (const char* file : {"a.sfx", "b.sfx"}) {
            std::ofstream out(data_->effectFolder() / file, std::ios::binary | std::ios::trunc);
            out << ogg;
        }
        zarn::audio::SfxPlayerControllerImpl::SetAudioBackend(Output().Backend());
        // A sink that has read all its data waits: only a stop ends a playback.
        Output().HoldAtEnd(true);
    }
    void TearDown() override {
        Output().HoldAtEnd(false);
        rig_.reset();
        data_.reset();
    }

    // `seekTo`: where the playhead is put before Play (0: the song's start).
    // Plays the first clock, where the first buffer is heard.
    void Start(const CL::ChangeLog& log, unsigned int seekTo = 0) {
        rig_ = std::make_unique<EngineRig>(log, timers_);
        if (seekTo != 0) rig_->Engine().Seek(seekTo);
        QObject::connect(zarn::audio::SfxPlayerConnectionMediator::instance(),
                         &zarn::audio::SfxPlayerConnectionMediator::playingSfx, [this](qulonglong, QString eventId) {
                             std::lock_guard lock(mutex_);
                             playing_.push_back(eventId.toStdString());
                         });
        startNs_ = midi_platform::NowNs();
        rig_->Player().Play();
        Settle();
        rig_->Step();
        Settle();
    }
    // Ms after Play on the layer's clock.
    double Ms() const { return static_cast<double>(midi_platform::NowNs() - startNs_) / 1e6; }
    // Fires the due cues and lets the queued calls run.
    void Settle() {
        timers_->FireDue();
        QCoreApplication::processEvents();
    }
    void PlayTo(unsigned int tick, int limit = 900) {
        for (int i = 0; i < limit && rig_->Engine().GetHeardTick() < tick && rig_->Engine().IsRunning(); ++i) {
            rig_->Step();
            Settle();
        }
        ASSERT_GE(rig_->Engine().GetHeardTick(), tick);
    }
    bool WaitFor(const std::function<bool()>& done) {
        return zarn::test::WaitUntil(done, std::chrono::seconds(10));
    }
    // Whether a sink started within a short real wait (players load their
    // files on threads of their own), the layer's clock held.
    static bool SomeSinkStartsSoon() {
        return zarn::test::WaitUntil([] { return Output().SinksStarted() > 0; }, std::chrono::milliseconds(300));
    }
    // Whether no player of the controller plays (ids are small here).
    static bool AllDone() {
        std::unique_ptr<zarn::audio::SfxRepository> none;
        auto* controller = zarn::audio::SfxPlayerControllerImpl::instance(none);
        for (uint64_t id = 0; id < 64; ++id) {
            try {
                if (!controller->Done(id)) return false;
            } catch (const std::out_of_range&) {
            }
        }
        return true;
    }
    std::vector<std::string> Playing() {
        std::lock_guard lock(mutex_);
        return playing_;
    }

    std::unique_ptr<zarn::test::SfxDataScope> data_;
    std::shared_ptr<DueTimers> timers_ = std::make_shared<DueTimers>();
    std::unique_ptr<EngineRig> rig_;
    std::int64_t startNs_ = 0;
    std::mutex mutex_;
    std::vector<std::string> playing_;
};

TEST_F(SfxEngineCuesTest, EffectAtTheStartPlaysOnce) {
    Start(WithSongTwo(BeatLog().Sfx(1920, A(), "a1")));
    ASSERT_TRUE(WaitFor([] { return Output().SinksStarted() >= 1; })) << "A never started";
    PlayTo(3000);
    EXPECT_TRUE(WaitFor([this] { return !Playing().empty(); }));
    EXPECT_EQ(Output().SinksStarted(), 1);
    EXPECT_EQ(Playing(), std::vector<std::string>{"a1"});
}

TEST_F(SfxEngineCuesTest, AmbientRegionStartsAndStopsItsEffect) {
    Start(WithSongTwo(BeatLog().Ambient(1920, 3840, B(), "b1")));
    ASSERT_TRUE(WaitFor([] { return Output().SinksStarted() >= 1; })) << "B never started";
    PlayTo(3000);
    EXPECT_EQ(Output().SinksStarted(), 1);
    EXPECT_FALSE(AllDone()) << "B stopped inside its region";
    PlayTo(4200);
    // The ambient fade-out ends in the player's own faded stop.
    EXPECT_TRUE(WaitFor([] { return AllDone(); })) << "B never stopped";
    EXPECT_EQ(Output().SinksStarted(), 1);
}

TEST_F(SfxEngineCuesTest, LaterEffectStartsWhenItsTickIsHeard) {
    Start(WithSongTwo(BeatLog().Sfx(4800, A(), "a1")));
    // Rendered three buffers (60 ms) before it is heard; it starts when heard
    // (2900 ms after Play), not a clock earlier. The player loads its file on
    // a thread of its own, so each check waits in real time with the clock held.
    for (int i = 0; i < 400 && Ms() < 2880 && rig_->Engine().IsRunning(); ++i) {
        rig_->Step();
        Settle();
    }
    ASSERT_NEAR(Ms(), 2880, 1);
    EXPECT_FALSE(SomeSinkStartsSoon()) << "A started before its tick was heard";
    rig_->Step();
    Settle();
    EXPECT_TRUE(WaitFor([] { return Output().SinksStarted() > 0; })) << "A did not start when its tick was heard";
    EXPECT_TRUE(WaitFor([this] { return Playing() == std::vector<std::string>{"a1"}; }));
    EXPECT_EQ(Output().SinksStarted(), 1);
}

TEST_F(SfxEngineCuesTest, EachPassOfARepeatStartsTheEffect) {
    Start(WithSongTwo(BeatLog().Repeat(1920, 3840, 2).Sfx(1920, A(), "a1")));
    ASSERT_TRUE(WaitFor([] { return Output().SinksStarted() >= 1; })) << "A never started";
    PlayTo(4800);
    EXPECT_TRUE(WaitFor([] { return Output().SinksStarted() >= 2; })) << "the second pass did not start A";
    EXPECT_EQ(Output().SinksStarted(), 2);
}

TEST_F(SfxEngineCuesTest, CutEffectNeverStarts) {
    Start(WithSongTwo(BeatLog().Cut(3840, 5760).Sfx(4800, A(), "a1")));
    PlayTo(7000);
    EXPECT_FALSE(SomeSinkStartsSoon()) << "the cut effect started";
    EXPECT_TRUE(Playing().empty());
}

TEST_F(SfxEngineCuesTest, StopBeforeTheEffectIsDueCancelsIt) {
    Start(WithSongTwo(BeatLog().Sfx(4800, A(), "a1")));
    PlayTo(4760);
    ASSERT_EQ(Output().SinksStarted(), 0) << "4800 should be rendered, not yet heard";
    rig_->Player().Stop();
    Settle();
    // Well past when it would have been due.
    rig_->Time()->Advance(500 * 1'000'000);
    Settle();
    EXPECT_FALSE(SomeSinkStartsSoon()) << "the stopped effect started";
    EXPECT_TRUE(Playing().empty());
}

TEST_F(SfxEngineCuesTest, PauseStopsThePlayingEffect) {
    Start(WithSongTwo(BeatLog().Sfx(1920, A(), "a1")));
    ASSERT_TRUE(WaitFor([] { return Output().SinksStarted() >= 1; })) << "A never started";
    PlayTo(2400);
    ASSERT_FALSE(AllDone()) << "A ended before the pause";
    rig_->Player().Pause(true);
    Settle();
    EXPECT_TRUE(WaitFor([] { return AllDone(); })) << "A still plays after the pause";
    EXPECT_EQ(Output().SinksStarted(), 1);
}

TEST_F(SfxEngineCuesTest, TwoRegionsStartTheAmbientEffectTwice) {
    Start(WithSongTwo(BeatLog().Ambient(1920, 3840, B(), "b1").Ambient(5760, 7680, B(), "b2")));
    ASSERT_TRUE(WaitFor([] { return Output().SinksStarted() >= 1; })) << "B never started";
    PlayTo(4200);
    EXPECT_TRUE(WaitFor([] { return AllDone(); })) << "B did not stop after its first region";
    PlayTo(6200);
    EXPECT_TRUE(WaitFor([] { return Output().SinksStarted() >= 2; })) << "the second region did not start B";
    EXPECT_FALSE(AllDone()) << "B stopped inside its second region";
    EXPECT_EQ(Output().SinksStarted(), 2);
}

// An effect on the last bar line: the end's own move to the next song lets
// it play on; the operator's Stop there stops it.
TEST_F(SfxEngineCuesTest, EffectOnTheLastBarLinePlaysIntoTheNextSongUntilStop) {
    Start(WithSongTwo(BeatLog().Sfx(15360, A(), "end")));
    PlayTo(15300);
    for (int i = 0; i < 5000 && rig_->Player().GetCurrentSongNumber() != "2"; ++i) {
        if (rig_->Engine().IsRunning()) {
            rig_->Step();
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the end's report is on its way
        }
        Settle();
    }
    ASSERT_EQ(rig_->Player().GetCurrentSongNumber(), "2") << "the end did not go on to the next song";
    rig_->Time()->Advance(200 * 1'000'000);
    Settle();
    ASSERT_TRUE(WaitFor([] { return Output().SinksStarted() >= 1; })) << "the end effect never started";
    Settle();
    EXPECT_FALSE(zarn::test::WaitUntil([] { return AllDone(); }, std::chrono::milliseconds(300)))
        << "the song's end stopped its effect";
    rig_->Player().Stop();
    Settle();
    EXPECT_TRUE(WaitFor([] { return AllDone(); })) << "Stop did not stop the effect";
    EXPECT_EQ(Output().SinksStarted(), 1);
}

TEST_F(SfxEngineCuesTest, RegionEnteredBySeekStartsAndNextSongStopsIt) {
    Start(WithSongTwo(BeatLog().Ambient(1920, 7680, B(), "b1")), 2400);
    ASSERT_TRUE(WaitFor([] { return Output().SinksStarted() >= 1; })) << "B never started";
    PlayTo(3000);
    EXPECT_FALSE(AllDone());
    rig_->Engine().NextSong();
    Settle();
    EXPECT_TRUE(WaitFor([] { return AllDone(); })) << "B still plays in the next song";
    EXPECT_EQ(Output().SinksStarted(), 1);
}

}  // namespace
}  // namespace engine_test
