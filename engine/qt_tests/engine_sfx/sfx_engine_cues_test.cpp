// The engine's cues played through the sound-effect library on the fake
// output: the program's facade makes the cues (the process's player
// controller, an ambient manager); the engine steps on the manual clock and
// the Qt event loop runs the queued calls. The controller lives until the
// process ends, so each test runs in a process of its own (as ctest runs
// them). Song "1": 20 ms a MIDI clock, MIDI start 1920.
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
#include <vector>

#include "engine/tests/engine/engine_rig.h"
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

    void Start(const CL::ChangeLog& log) {
        rig_ = std::make_unique<EngineRig>(log, timers_);
        QObject::connect(zarn::audio::SfxPlayerConnectionMediator::instance(),
                         &zarn::audio::SfxPlayerConnectionMediator::playingSfx, [this](qulonglong, QString eventId) {
                             std::lock_guard lock(mutex_);
                             playing_.push_back(eventId.toStdString());
                         });
        rig_->Player().Play();
        Settle();
    }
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
    EXPECT_TRUE(WaitFor([this] { return AllDone(); })) << "B never stopped";
    EXPECT_EQ(Output().SinksStarted(), 1);
}

}  // namespace
}  // namespace engine_test
