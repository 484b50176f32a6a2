// OSC cues held back while the player is built, and handed on in order when
// the program's callback is installed.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "gui_update_fixture.h"
#include "player_core/Sources/osc/initializing_osc_callback.h"
#include "player_core/Sources/osc/player_osc_callback.h"

namespace {

// The program's side: records what reaches it.
class RecordingOscCallback : public zarn::PlayerOscCallback {
public:
    // Executed and enqueued cues are recorded apart, so a test can tell which way a cue was
    // delivered. Just the message and the delay are kept.
    void ExecuteEvent(const CL::Osc& cue, unsigned int delay) override {
        executed.emplace_back(cue.osc_properties().Message(), delay);
    }
    void EnqueueEvent(const CL::Osc& cue, unsigned int delay) override {
        enqueued.emplace_back(cue.osc_properties().Message(), delay);
    }
    std::vector<std::pair<std::string, unsigned int>> executed;
    std::vector<std::pair<std::string, unsigned int>> enqueued;
};

CL::Osc Cue(unsigned int tick, const std::string& message) {
    return CL::Osc(tick, "", CL::OscProperties(message, "NETWORK1"));
}

// Cues are stored in the order they arrive, not by tick: the one at 480 stays ahead of the one at
// 240. Executing throws, as there is nothing yet that could send the cue.
TEST(InitializingOscCallback, CannotExecuteAndKeepsWhatIsEnqueued) {
    InitializingOscCallback callback;
    try {
        callback.ExecuteEvent(Cue(0, "/go"), 0);
        FAIL() << "executing must be refused";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Osc command is not supported during initialization");
    }
    callback.EnqueueEvent(Cue(480, "/a"), 10);
    callback.EnqueueEvent(Cue(240, "/b"), 0);
    const auto stored = callback.GetStoredCues();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].first.osc_properties().Message(), "/a");
    EXPECT_EQ(stored[0].first.abs_time(), 480u);
    EXPECT_EQ(stored[0].second, 10u);
    EXPECT_EQ(stored[1].first.osc_properties().Message(), "/b");
}

// Members are built in declaration order, so song and log must come before the player that takes
// them, and the flow reference must come last.
class OscCallbackHandOver : public ::testing::Test {
protected:
    player_test::OpeningSong song;
    zarn::test::CallLog log;
    zarn::test::RecordingPlayer player{song.show, log};
    ShowControl& flow = player.GetShowControl();
};

TEST_F(OscCallbackHandOver, StoredCuesReachTheInstalledCallbackInOrderWithTheirDelays) {
    // A weak pointer lets the test watch the callback without keeping it alive; a shared one would
    // make the expired() check below fail. Each lock() gives a temporary owner that ends with its
    // statement.
    std::weak_ptr<zarn::PlayerOscCallback> initializing = flow.GetOscCallback();
    ASSERT_NE(std::dynamic_pointer_cast<InitializingOscCallback>(initializing.lock()), nullptr);
    initializing.lock()->EnqueueEvent(Cue(960, "/zarn/one"), 250);
    initializing.lock()->EnqueueEvent(Cue(480, "/zarn/two"), 0);
    initializing.lock()->EnqueueEvent(Cue(1920, "/zarn/three"), 1000);

    auto program = std::make_shared<RecordingOscCallback>();
    // Installing the new callback passes each stored cue to its EnqueueEvent with the original
    // delay. The ticks 960, 480 and 1920 arrive in that order, which shows that the cues are not
    // sorted.
    flow.SetOscCallback(program);
    EXPECT_EQ(program->enqueued, (std::vector<std::pair<std::string, unsigned int>>{
                                     {"/zarn/one", 250}, {"/zarn/two", 0}, {"/zarn/three", 1000}}));
    EXPECT_TRUE(program->executed.empty());
    EXPECT_EQ(flow.GetOscCallback(), program);
    EXPECT_TRUE(initializing.expired()) << "the initializing callback is released";

    // Replacing the program's callback hands nothing on.
    auto next = std::make_shared<RecordingOscCallback>();
    flow.SetOscCallback(next);
    EXPECT_TRUE(next->enqueued.empty());
    EXPECT_EQ(program->enqueued.size(), 3u);
}

// The first half installs a program callback twice and the cue arrives once. The second half
// reinstalls a callback that itself stores cues: handing them on to the same object would leave
// two copies of "/kept" instead of one.
TEST_F(OscCallbackHandOver, InstallingTheSameCallbackAgainDeliversNothingTwice) {
    auto program = std::make_shared<RecordingOscCallback>();
    flow.GetOscCallback()->EnqueueEvent(Cue(0, "/once"), 5);
    flow.SetOscCallback(program);
    flow.SetOscCallback(program);
    EXPECT_EQ(program->enqueued.size(), 1u);

    auto initializing = std::make_shared<InitializingOscCallback>();
    initializing->EnqueueEvent(Cue(0, "/kept"), 1);
    flow.SetOscCallback(initializing);
    flow.SetOscCallback(initializing);
    EXPECT_EQ(initializing->GetStoredCues().size(), 1u);
}

// The null check has to come before the current callback is touched, so a refused call leaves the
// flow control with a usable one.
TEST_F(OscCallbackHandOver, AnEmptyCallbackIsRefusedAndTheCurrentOneStays) {
    const auto before = flow.GetOscCallback();
    EXPECT_THROW(flow.SetOscCallback(nullptr), std::invalid_argument);
    EXPECT_EQ(flow.GetOscCallback(), before);
}

}  // namespace
