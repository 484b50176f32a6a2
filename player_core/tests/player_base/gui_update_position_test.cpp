// The GUI updater's position: the seek filter against stale positions, the
// reset operations, and the process-wide instance.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "gui_bus.h"
#include "gui_update_fixture.h"
#include "player_core/Sources/gui_update/gui_update.h"

namespace player_test {
namespace {

// Drives one updater directly from the test's own thread: a test scripts the ticks the source will
// report, calls the updater and reads back the tick it settled on.
class GuiUpdatePosition : public ::testing::Test {
protected:
    void SetUp() override { update.SetData(song.SongLog(), song.Timeline(), 480); }

    // The GUI tick after the tick source reports `tick`.
    unsigned int Report(unsigned int tick) {
        // The tick must be in the script before the advance, which otherwise finds no new position
        // and leaves the GUI tick as it was.
        source.Append(tick);
        update.AdvanceToCurrentPosition();
        return update.GetTickIndex();
    }

    // Declaration order matters: the player is built on the song and log, and the updater on the
    // player and source, so the updater is destroyed first.
    OpeningSong song;
    zarn::test::CallLog log;
    zarn::test::RecordingPlayer player{song.show, log};
    ScriptedTickSource source;
    TestableGuiUpdate update{player, source.Source(), [](std::uint32_t) {}};
};

TEST_F(GuiUpdatePosition, StalePositionsAfterASeekAreIgnoredUntilTheSourceCatchesUp) {
    struct Step {
        unsigned int reported;
        unsigned int shown;
    };
    struct Case {
        const char* name;
        unsigned int from;
        unsigned int to;
        std::vector<Step> steps;
    };
    // Going forward from 1000 to 5000, reports of 4990 and 1010 fall short and the GUI stays at
    // 5000. The report of 5000 ends the filter, so the lower 4000 is then taken. Going backward,
    // 5001 and 6000 are held off until 1000 arrives.
    const Case cases[] = {
        {"forward", 1000, 5000, {{4990, 5000}, {1010, 5000}, {5000, 5000}, {4000, 4000}}},
        {"forward, overshooting", 1000, 5000, {{4999, 5000}, {5100, 5100}, {5050, 5050}}},
        {"backward", 5000, 1000, {{5001, 1000}, {6000, 1000}, {1000, 1000}, {4000, 4000}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives each case its own starting place, whatever the previous case left behind; the
        // direction of the following seek depends on it.
        update.ResetAndSeekToTickIndex(c.from);
        update.Seek(c.to);
        EXPECT_EQ(update.GetTickIndex(), c.to) << "the GUI shows the seek target at once";
        for (const Step& step : c.steps) {
            EXPECT_EQ(Report(step.reported), step.shown) << "reported " << step.reported;
        }
    }
}

TEST_F(GuiUpdatePosition, WithoutANewPositionTheGuiTickStays) {
    update.ResetAndSeekToTickIndex(2000);
    EXPECT_EQ(update.AdvanceToCurrentPosition(), 2000u) << "the script is empty: no new position";
    EXPECT_EQ(update.GetTickIndex(), 2000u);
}

TEST_F(GuiUpdatePosition, ResetClearsTheSeekSoTheNextPositionIsTaken) {
    update.ResetAndSeekToTickIndex(1000);
    update.Seek(5000);
    // Without the reset, the pending seek from 1000 to 5000 would hold off the 1200 reported
    // below, as it does 1010 in the forward case.
    update.Reset();
    EXPECT_EQ(update.GetTickIndex(), 0u);
    EXPECT_EQ(Report(1200), 1200u);
}

TEST_F(GuiUpdatePosition, AnEmptyTickSourceIsAnError) {
    // The null source becomes an empty std::function, which throws only when called, so
    // construction succeeds and the advance fails.
    TestableGuiUpdate empty(player, nullptr, [](std::uint32_t) {});
    EXPECT_THROW(empty.AdvanceToCurrentPosition(), std::bad_function_call);
}

TEST_F(GuiUpdatePosition, UpdateAllSendsEveryValueOnTheCallingThread) {
    GuiBus bus;
    // Bars are 1920 ticks and beats 480, so 2880 is two beats into bar 1, shown as 0001|03.
    source.Append(2880);
    update.UpdateAll();
    const std::vector<GuiEvent> events = bus.Drain();
    std::vector<int> types;
    for (const GuiEvent& e : events) types.push_back(e.type);
    // Pins the order as well as the set of events; the indexes used below rely on it.
    EXPECT_EQ(types, (std::vector<int>{kPlayhead, kMarker, kSongTitle, kBarBeat, kMeter, kClickResolution, kKey,
                                       kTransposition, kTempo, kTempoScale, kTargetTempo, kPageNum}));
    EXPECT_EQ(events[0], (GuiEvent{kPlayhead, 2880, ""}));
    EXPECT_EQ(events[1], (GuiEvent{kMarker, 2880, "Chorus"}));
    EXPECT_EQ(events[3].text, "0001|03");
    EXPECT_EQ(events[8].text, "150.00");
}

TEST(GuiUpdateInstance, IsAnErrorBeforeOneIsInstalledAndAfterItIsRemoved) {
    EXPECT_THROW(gui::GetGuiUpdate(), std::logic_error);

    OpeningSong song;
    zarn::test::CallLog log;
    zarn::test::RecordingPlayer player{song.show, log};
    auto first = std::make_unique<gui::GuiUpdate>(player, nullptr, [](std::uint32_t) {});
    // Taken before the move, which leaves the unique_ptr empty.
    gui::GuiUpdate* firstAddress = first.get();
    gui::SetGuiUpdate(std::move(first));
    EXPECT_EQ(&gui::GetGuiUpdate(), firstAddress);

    // The second updater is built while the first is still installed, so the two cannot share an
    // address.
    gui::SetGuiUpdate(std::make_unique<gui::GuiUpdate>(player, nullptr, [](std::uint32_t) {}));
    EXPECT_NE(&gui::GetGuiUpdate(), firstAddress) << "the second replaces the first";

    // The instance is process-wide but refers to this test's local player, so it is removed before
    // that player goes.
    gui::SetGuiUpdate(nullptr);
    EXPECT_THROW(gui::GetGuiUpdate(), std::logic_error);
}

}  // namespace
}  // namespace player_test
