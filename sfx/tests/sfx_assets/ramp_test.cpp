// Volume ramps of the multi-player manager, paced by a recording sleeper:
// no test waits for real ramp time.
#include <algorithm>
#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "sfx/Sources/cross_platform/sfx_manager.h"
#include "sfx/tests/sfx_assets/manager_test_kit.h"
#include "tests/support/output_capture.h"
#include "tests/support/sfx/stock_manifest.h"

namespace zarn::audio::test {
namespace {

using zarn::test::OutputCapture;
using zarn::test::SfxDataScope;

using namespace std::chrono_literals;

// A manager over an empty sound-effect data folder with a recording sleeper.
class RampTest : public ::testing::Test {
protected:
    RampTest() {
        OutputCapture quiet;  // "No SFX Manifest Found" belongs to the manifest tests
        manager_ = std::make_unique<SfxManager>(sleeper_.Function());
    }
    // A fake player at the given volume; returns its id.
    int Add(float volume, bool blockingWait = false) {
        logs_.push_back(std::make_shared<PlayerLog>());
        return manager_->AddPlayer(std::make_unique<FakePlayer>(logs_.back(), EffectRecord("door", PRIMARY), volume,
                                                                blockingWait));
    }
    std::vector<float> Volumes(int id) const {
        std::vector<float> volumes;
        for (const PlayerCall& call : logs_.at(static_cast<size_t>(id))->CallsNamed("SetVolume")) {
            volumes.push_back(call.value);
        }
        return volumes;
    }

    SfxDataScope data_;
    RecordingSleeper sleeper_;  // outlives the manager's ramps
    std::vector<std::shared_ptr<PlayerLog>> logs_;
    std::unique_ptr<SfxManager> manager_;
};

TEST_F(RampTest, StepsAreTwentyMillisecondsRoundedUp) {
    struct Case {
        int fadeMs;
        size_t steps;
    };
    for (const Case c : {Case{1000, 50}, Case{30, 2}, Case{20, 1}, Case{1, 1}, Case{41, 3}}) {
        SCOPED_TRACE(c.fadeMs);
        EXPECT_EQ(SfxWorkerVolume::StepCount(c.fadeMs), static_cast<int>(c.steps));
        const size_t before = sleeper_.Steps().size();
        const int id = Add(0.0f);
        manager_->Play(id, c.fadeMs);
        manager_->WaitForAllToComplete();

        const auto steps = sleeper_.Steps();
        ASSERT_EQ(steps.size() - before, c.steps);
        for (size_t i = before; i < steps.size(); ++i) EXPECT_EQ(steps[i].time, 20ms);
        // The start volume, then one volume per step rising to full.
        const std::vector<float> volumes = Volumes(id);
        ASSERT_EQ(volumes.size(), c.steps + 1);
        EXPECT_FLOAT_EQ(volumes.front(), 0.0f);
        for (size_t i = 1; i < volumes.size(); ++i) EXPECT_GT(volumes[i], volumes[i - 1]);
        EXPECT_NEAR(volumes.back(), 1.0f, 1e-5f);
        const auto calls = logs_.back()->Calls();
        EXPECT_EQ(calls.at(1).what, "Play") << "plays after setting the start volume, before the first step";
    }
}

TEST_F(RampTest, FadeOutEndsWithStopThenTheFinalVolume) {
    const int id = Add(1.0f);
    manager_->Play(id, 0);  // no fade: plays at once, no ramp
    EXPECT_TRUE(sleeper_.Steps().empty());
    manager_->Stop(id, 1000);
    manager_->WaitForAllToComplete();

    EXPECT_EQ(sleeper_.Steps().size(), 50u);
    const auto calls = logs_[0]->Calls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[calls.size() - 2].what, "Stop");
    EXPECT_EQ(calls.back().what, "SetVolume");
    EXPECT_FLOAT_EQ(calls.back().value, 1.0f) << "the volume comes back for the next play";
    const std::vector<float> volumes = Volumes(id);
    ASSERT_EQ(volumes.size(), 51u);
    EXPECT_NEAR(volumes[49], 0.0f, 1e-5f);
    for (size_t i = 1; i < 50; ++i) EXPECT_LT(volumes[i], volumes[i - 1]);
}

TEST_F(RampTest, StopWithoutFadeOrOfADonePlayer) {
    const int id = Add(0.5f);
    manager_->Stop(id, 500);  // never played: done, so nothing happens
    EXPECT_TRUE(logs_[0]->Calls().empty());

    manager_->Play(id, 0);
    manager_->Stop(id, 0);
    const auto calls = logs_[0]->Calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1].what, "SetVolume");
    EXPECT_FLOAT_EQ(calls[1].value, 1.0f);
    EXPECT_EQ(calls[2].what, "Stop");
    EXPECT_TRUE(sleeper_.Steps().empty());
}

TEST_F(RampTest, PlayDuringARampEndsTheOldRampFirst) {
    const int id = Add(0.0f);
    sleeper_.HoldAt(3);
    manager_->Play(id, 1000);
    ASSERT_TRUE(sleeper_.WaitUntilHeld());

    auto second = std::async(std::launch::async, [&] { manager_->Play(id, 1000); });
    // The second Play asks the old ramp to stop and waits for it: it cannot
    // finish while the old ramp is held.
    EXPECT_EQ(second.wait_for(100ms), std::future_status::timeout);
    sleeper_.Release();
    ASSERT_EQ(second.wait_for(10s), std::future_status::ready);
    manager_->WaitForAllToComplete();

    // The old ramp ends after the step it was in (3 steps), the new one runs whole (50).
    EXPECT_EQ(sleeper_.Steps().size(), 53u);
    // The new ramp starts where the old one stood.
    const std::vector<float> volumes = Volumes(id);
    ASSERT_EQ(volumes.size(), 4u + 1u + 50u);
    EXPECT_FLOAT_EQ(volumes[4], volumes[3]);
    EXPECT_EQ(logs_[0]->Count("Play"), 2u);
}

TEST(RampConcurrency, PlayAndStopFromTwoThreadsDuringRampsFinish) {
    SfxDataScope data;
    auto log = std::make_shared<PlayerLog>();
    // Real (short) pauses, so that ramps are running while the calls come.
    const SfxSleeper brief = [](std::chrono::milliseconds) { std::this_thread::sleep_for(200us); };
    {
        OutputCapture quiet;
        SfxManager manager(brief);
        quiet.Stop();
        const int id = manager.AddPlayer(std::make_unique<FakePlayer>(log, EffectRecord("door", PRIMARY), 0.0f));
        manager.Play(id, 1000);
        auto caller = [&](int seed) {
            for (int i = 0; i < 40; ++i) {
                if ((i + seed) % 2 == 0) {
                    manager.Play(id, 100 + i);
                } else {
                    manager.Stop(id, 100 + i);
                }
            }
        };
        auto first = std::async(std::launch::async, caller, 0);
        auto second = std::async(std::launch::async, caller, 1);
        ASSERT_EQ(first.wait_for(30s), std::future_status::ready);
        ASSERT_EQ(second.wait_for(30s), std::future_status::ready);

        // Whatever the interleaving, a last ramp runs whole and leaves the player playing.
        manager.Play(id, 100);
        manager.WaitForAllToComplete();
        const auto calls = log->Calls();
        const auto lastStop = std::find_if(calls.rbegin(), calls.rend(), [](const auto& c) { return c.what == "Stop"; });
        const auto lastPlay = std::find_if(calls.rbegin(), calls.rend(), [](const auto& c) { return c.what == "Play"; });
        ASSERT_NE(lastPlay, calls.rend());
        EXPECT_LT(lastPlay - calls.rbegin(), lastStop - calls.rbegin()) << "played after the last stop";
        EXPECT_NEAR(calls.back().value, 1.0f, 1e-5f);

        manager.Play(id, 1000);  // still ramping when the manager goes
    }
}

// Waiting for every player does not hold the lock a Stop from another thread needs.
TEST_F(RampTest, WaitForAllLetsAnotherThreadStop) {
    const int id = Add(1.0f, /*blockingWait=*/true);
    manager_->Play(id, 0);
    auto waiter = std::async(std::launch::async, [&] { manager_->WaitForAllToComplete(); });
    EXPECT_EQ(waiter.wait_for(50ms), std::future_status::timeout);
    auto stopper = std::async(std::launch::async, [&] { manager_->Stop(id, 0); });
    ASSERT_EQ(stopper.wait_for(10s), std::future_status::ready);
    ASSERT_EQ(waiter.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(logs_[0]->Count("Stop"), 1u);
}

}  // namespace
}  // namespace zarn::audio::test
